/x not a comment
