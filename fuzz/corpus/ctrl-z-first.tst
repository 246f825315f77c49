Title=a
