QuestionLine=	
[End]
QuestionLine= 
[End]
