package doc1
