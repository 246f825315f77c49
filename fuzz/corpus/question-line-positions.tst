QuestionLine1=abc
QuestionLine
123QuestionLine=x
[End]
