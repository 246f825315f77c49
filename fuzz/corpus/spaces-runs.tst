QuestionLine=                                        a         b  
QuestionLine=  c
[End]
