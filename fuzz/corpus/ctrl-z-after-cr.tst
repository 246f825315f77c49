Title=a
Title=b
