* Standard rules 1 and 3 share a label (an empty element 2 between them): every command fails.
VALIDATEDATA VARIABLES=a.
