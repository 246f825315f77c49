[Question]
QuestionLine=first part   
QuestionLine=   second part
[End]
