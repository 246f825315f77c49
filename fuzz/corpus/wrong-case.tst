title=a
questionline=b
[question]
[end]
Questionline=c
[END]
