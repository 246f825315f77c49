QuestionLine=a
[End]
QuestionLine=never written
