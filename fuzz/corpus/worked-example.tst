[Test]
Title=Arithmetic   quiz
[Question]
QuestionLine=What is
QuestionLine=2+2?
Answer1=4
[Question]
QuestionLine=Name a prime
[End]
