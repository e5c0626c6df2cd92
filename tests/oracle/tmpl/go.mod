module korvana/oracle/tmpl

go 1.19
