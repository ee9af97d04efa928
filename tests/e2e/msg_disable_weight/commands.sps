* The package weights cases by w: each command warns that it does not, so the weight setting is
* back in effect after the first command.
VALIDATEDATA VARIABLES=x /CASECHECKS REPORTEMPTY=NO.
VALIDATEDATA ID=id /VARCHECKS STATUS=OFF.
