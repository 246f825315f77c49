Title=a

QuestionLine=b

[End]

