// 131 072 statements in one list compile in linear time: a statement, an argument or a parameter added to a list
// does not walk the list to its end (150 000 once took 25 s).
exec("harness/check.cs");
%s = "$counted++;";
for (%i = 0; %i < 17; %i++)
   %s = %s @ "\n" @ %s;
$counted = 0;
eval(%s);
check("every statement ran", $counted, 131072);
finishChecks();
