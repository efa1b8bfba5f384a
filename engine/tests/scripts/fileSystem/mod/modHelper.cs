// Run by ui/paths.cs through "~/modHelper.cs".
$modHelperRuns++;
