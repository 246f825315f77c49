Title=
Title=   
Title=  Intro
  Title=Quiz
