QuestionLine=dropped
Title=Kept
QuestionLine=q
[Question]
