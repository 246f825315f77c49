Title=[Question]
[End]QuestionLine=x
QuestionLine=y
[End]
