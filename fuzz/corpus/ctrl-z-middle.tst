QuestionLine=q
[End]
Title=after
