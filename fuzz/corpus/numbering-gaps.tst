[End]
QuestionLine=a
[End]
[End]
Title=t
QuestionLine=b
[Question]
