// preprocessed assembly
