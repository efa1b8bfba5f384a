// What scene files share with the rest of the scene code.
#pragma once

#include "console/simBase.h"

#include <vector>

class vsxSceneGraph;
class vsxSceneObject;

/// While a graph's performPostInit runs: the objects of that graph whose "mountID" is id, in list order; null
/// when no performPostInit of that graph is running (postInit then searches the graph's list itself).
const std::vector<SimObjectPtr<vsxSceneObject>>* vsxFindPostInitMountTargets(const vsxSceneGraph* graph, S32 id);
