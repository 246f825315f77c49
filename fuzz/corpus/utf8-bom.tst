Title=x
QuestionLine=q
[End]
