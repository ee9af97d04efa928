* A name written in lower case selects the rule: the run goes on.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=$vd.crule[1] /VARCHECKS STATUS=OFF /CASECHECKS REPORTEMPTY=NO.
* A token that does not fit its place, named as typed.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=$VD.CRule[1 $vd.crule[2].
VALIDATEDATA VARIABLES=plain CROSSVARRULES=$VD.CRule(1).
VALIDATEDATA VARIABLES=plain CROSSVARRULES=rule[1].
* The tokens end inside a name: the last one, as typed.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=$vd.crule.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=$VD.CRule[.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=$VD.CRule[1] $VD.CRule[3.
