* Rule summaries asked for, but no rule is linked to the analysis variable and none selected:
* a warning, and the run goes on.
VALIDATEDATA VARIABLES=plain /VARCHECKS STATUS=OFF /CASECHECKS REPORTEMPTY=NO.
* Everything turned off: a warning, and the run goes on.
VALIDATEDATA VARIABLES=plain /VARCHECKS STATUS=OFF /IDCHECKS NONE /CASECHECKS REPORTEMPTY=NO
  /RULESUMMARIES NONE /CASEREPORT DISPLAY=NO.
* Custom rule indices start at 1: a warning, and the command fails (no tables).
VALIDATEDATA VARIABLES=plain CROSSVARRULES=1 0.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=-2.
VALIDATEDATA VARIABLES=plain CROSSVARRULES=$VD.CRule[1] $VD.CRule[0].
