package twod
