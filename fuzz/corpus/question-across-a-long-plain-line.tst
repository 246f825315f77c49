QuestionLine=a
[End8888]
QuestionLine=never written
