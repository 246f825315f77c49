[Test]
Title=√еограф≥€   ”крањни
Version=1
[Question]
QuestionLine=яка р≥чка Ї найдовшою
QuestionLine=   в ”крањн≥?   
Answer1=ƒн≥про
[End]
