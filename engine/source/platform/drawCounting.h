// Diagnostic drawing modes (outlines, draw counting) and the primary display adapter's ids.
#pragma once

#include <string>

#include "platform/GLFunctionTable.h"

namespace DrawCounting {

/// Outline mode: filled primitives are drawn as their edges and each swap clears the frame. Not while counting.
void enableOutline(bool enable);
/// Counting mode: draw calls and triangles go into the counters of the current bucket. Not while outlining.
void enableMetrics(bool enable);
bool isOutlineEnabled();
bool isMetricsEnabled();

/// Triangles a draw call of the mode makes from count vertices.
S32 trianglesOf(GLenum mode, S32 count);

/// The eight characters from "VEN_" and from "DEV_" in an adapter identifier, else "VEN_0000" / "DEV_0000".
void idsFromIdentifier(const char* identifier, char vendor[9], char device[9]);
/// The primary adapter's identifier ("PCI\VEN_xxxx&DEV_xxxx") read from the DRM class directory; empty when none.
std::string primaryAdapterIdentifier(const char* drmRoot);
/// Prints the primary adapter's ids and sets $PCI_VEN and $PCI_DEV.
void initDisplayDeviceInfo(const char* drmRoot);

} // namespace DrawCounting
