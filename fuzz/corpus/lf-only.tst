Title=t
QuestionLine=q
[End]
