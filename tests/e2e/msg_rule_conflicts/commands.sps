* One analysis variable whose two rule references give one outcome variable.
VALIDATEDATA VARIABLES=twice plain.
* Two analysis variables whose rules give one outcome variable; the first owner is named first.
VALIDATEDATA VARIABLES=b a.
* A rule of an analysis variable and a custom rule with one outcome variable.
VALIDATEDATA VARIABLES=a CROSSVARRULES=2.
* Two custom rules with one outcome variable; the earlier one is named first.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=3 1.
* A custom rule whose label is a standard rule's label in other letter case.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=4.
* An empty element, and a number beyond the last element.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=5.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=1 9.
* A custom rule whose label opens a quote and never closes it.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=6.
