[Question]
[End]
[Question]
