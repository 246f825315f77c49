[Test]
Title=√еограф≥€   ”крањни
Version=1
[Question]
QuestionLine=яка р≥чка Ї найдовшою
QuestionLine=   в ”крањн≥?   
Answer1=ƒн≥про
Answer2=ƒн≥стер
Answer3=ѕ≥вденний Ѕуг
Correct=1
[Question]
QuestionLine=—толиц€ ”крањни Ч   це
QuestionLine=м≥сто...
Answer1= ињв
Answer2=Ћьв≥в
Correct=1
[End]
Title=„астина  2: кл≥мат
[Question]
QuestionLine=яке   море омиваЇ п≥вдень крањни?
Answer1=„орне
Answer2=Ѕ≥ле
Correct=1
[Question]
QuestionLine=—к≥льки п≥р року
QuestionLine=     маЇ пом≥рний
QuestionLine=кл≥мат?
Answer1=4
Correct=1
[End]
