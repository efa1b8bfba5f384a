// Graphics-card profiles: registration from script, matching against the driver strings, the capability score
// and the choice of the profile script.
#include "platform/cardProfile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileObjectPaths.h"
#include "core/fileStream.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformCPU.h"

namespace {

// A card registered through addCardProfile. process searches these records in order of
// registration, takes the first that matches, writes its flags to preference variables and, when
// the record names a profile script, runs that one instead of a script chosen by score.
struct CardProfile
{
  std::string vendor;
  std::string renderer;
  bool safeMode, lockArray, subImage, fogTexture, noEnvColor, clipHigh, deleteContext, texCompress, interiorLock,
    skipFirstFog, only16, noArraysAlpha;
  bool hasProFile;
  std::string proFile;
};

struct OSCardProfile
{
  std::string vendor;
  std::string renderer;
  bool allowOpenGL, allowD3D, preferOpenGL;
};

std::vector<CardProfile> gCardProfiles;
std::vector<OSCardProfile> gOSCardProfiles;

/// The vendor must occur in the vendor string; the renderer is "*" (any) or must occur in the renderer string.
bool matches(const std::string& vendorPattern, const std::string& rendererPattern, const char* vendor,
             const char* renderer)
{
  if (!std::strstr(vendor, vendorPattern.c_str()))
    return false;
  return rendererPattern == "*" || std::strstr(renderer, rendererPattern.c_str()) != nullptr;
}

// mhz is an exclusive upper bound: the bonus goes to speeds below it that no earlier row has
// taken, so the rows must stay in ascending order.
struct SpeedBonus
{
  U32 mhz;
  S32 bonus;
};
const SpeedBonus kSpeedBonus[] = {{400, 0}, {600, 5}, {800, 10}, {1000, 15}};

struct ProfileRow
{
  S32 highestScore;
  const char* script;
};
const ProfileRow kProfiles[] = {{33, "LowProfile.cs"}, {66, "MediumProfile.cs"}, {100, "HighProfile.cs"}};

} // namespace

namespace CardProfiles {

void executeProfileScript(const char* name)
{
  // Read as the game's other files are: nothing outside the game's and the player's folders.
  char path[1024];
  FileStream stream;
  if (!*FileObjectPaths::readPath(name, path, sizeof(path)) || !stream.open(path, FileStream::Read))
    return;
  const U32 size = stream.getStreamSize();
  std::string text(size, '\0');
  // After a failed read only the text up to the stream's position is kept, so the zero fill behind
  // it does not become part of the script.
  if (size && !stream.read(size, text.data()))
    text.resize(stream.getPosition());
  stream.close();
  Con::executef(2, "eval", text.c_str());
}

S32 capabilityScore()
{
  const GLExtensionFlags& f = gGLState;
  // The multitexture term gives 5 or 10 and the other flags add at most 10, so the sum runs from 5
  // to 20 and the result from 25 to 100. With multitexture and compiled vertex arrays alone it is
  // 5 * (10 + 3) = 65.
  const S32 sum = 5 * (S32(f.has_ARB_multitexture) + 1) + 2 * S32(f.has_NV_vertex_array_range) +
                  3 * S32(f.has_EXT_compiled_vertex_array) + S32(f.has_3DFX_texture_compression_FXT1) +
                  S32(f.has_EXT_texture_compression_s3tc) + S32(f.has_ARB_texture_compression) +
                  S32(f.has_EXT_packed_pixels) + S32(f.has_EXT_texture_env_combine);
  return 5 * sum;
}

const char* profileScriptFor(S32 score, U32 mhz)
{
  // Speeds of 1000 MHz and above match no row and keep the last bonus. 700 MHz passes the rows for
  // 400 and 600 and stops at 800, for a bonus of 10.
  S32 bonus = kSpeedBonus[arraySize(kSpeedBonus) - 1].bonus;
  for (const SpeedBonus& row : kSpeedBonus) {
    if (row.mhz > mhz) {
      bonus = row.bonus;
      break;
    }
  }
  // The bound is inclusive and the first row that reaches the total wins. A score of 60 with a
  // bonus of 10 gives 70, which is past 66 and so selects HighProfile.cs. A total above 100, such
  // as 100 + 15, falls through to the last row.
  for (const ProfileRow& row : kProfiles)
    if (row.highestScore >= score + bonus)
      return row.script;
  return kProfiles[arraySize(kProfiles) - 1].script;
}

void process(const char* vendor, const char* renderer)
{
  vendor = vendor ? vendor : "";
  renderer = renderer ? renderer : "";

  executeProfileScript("CardProfiles.cs");
  // Per-system profile scripts are named by processor maker and a Windows release tag; this system has no such
  // tag, so none of them applies.

  const CardProfile* match = nullptr;
  // The first match wins, so a record with the renderer "*" has to be registered after the records
  // for particular renderers of the same vendor.
  for (const CardProfile& profile : gCardProfiles) {
    if (matches(profile.vendor, profile.renderer, vendor, renderer)) {
      match = &profile;
      break;
    }
  }
  std::string proFile;
  if (match) {
    Con::setBoolVariable("$pref::Video::safeModeOn", match->safeMode);
    // The variables with "disable" in their names take the opposite of the flag, which says that
    // the feature may be used.
    Con::setBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", !match->lockArray);
    Con::setBoolVariable("$pref::OpenGL::disableSubImage", !match->subImage);
    Con::setBoolVariable("$pref::TS::fogTexture", match->fogTexture);
    Con::setBoolVariable("$pref::OpenGL::noEnvColor", match->noEnvColor);
    Con::setBoolVariable("$pref::Video::clipHigh", match->clipHigh);
    // Keeping a context alive across mode changes is a workaround for one old system only.
    Con::setBoolVariable("$pref::Video::deleteContext", true);
    Con::setBoolVariable("$pref::OpenGL::disableARBTextureCompression", !match->texCompress);
    Con::setBoolVariable("$pref::Interior::lockArrays", match->interiorLock);
    Con::setBoolVariable("$pref::TS::skipFirstFog", match->skipFirstFog);
    Con::setBoolVariable("$pref::Video::only16", match->only16);
    Con::setBoolVariable("$pref::OpenGL::noDrawArraysAlpha", match->noArraysAlpha);
    if (match->hasProFile)
      proFile = match->proFile;
  }
  // This is worked out, and proFile copied, before the profile script runs: match points into
  // gCardProfiles, and a script that registers another card can move the elements.
  const bool haveProFile = match && match->hasProFile;
  S32 score = 0;
  // A matched card that names no script comes through here too: the defaults replace the flags
  // written above, and the score decides the script.
  if (!haveProFile) {
    score = capabilityScore();
    Con::setBoolVariable("$pref::Video::safeModeOn", true);
    Con::setBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", false);
    Con::setBoolVariable("$pref::OpenGL::disableSubImage", false);
    Con::setBoolVariable("$pref::TS::fogTexture", false);
    Con::setBoolVariable("$pref::OpenGL::noEnvColor", false);
    Con::setBoolVariable("$pref::Video::clipHigh", false);
    Con::setBoolVariable("$pref::Video::deleteContext", true);
    Con::setBoolVariable("$pref::OpenGL::disableARBTextureCompression", false);
    Con::setBoolVariable("$pref::Interior::lockArrays", true);
    Con::setBoolVariable("$pref::TS::skipFirstFog", false);
    Con::setBoolVariable("$pref::Video::only16", false);
    Con::setBoolVariable("$pref::OpenGL::noDrawArraysAlpha", false);
  }

  Con::setVariable("$pref::Video::profiledVendor", vendor);
  Con::setVariable("$pref::Video::profiledRenderer", renderer);

  const char* defaultsVendor = Con::getVariable("$pref::Video::defaultsVendor");
  const char* defaultsRenderer = Con::getVariable("$pref::Video::defaultsRenderer");
  // True for the card whose defaults were applied last. Its script and the choice of rendering
  // interface are then not applied again, so later changes to those settings stay.
  const bool alreadyDefaulted = std::strcmp(defaultsVendor ? defaultsVendor : "", vendor) == 0 &&
                                std::strcmp(defaultsRenderer ? defaultsRenderer : "", renderer) == 0;
  if (!Con::getBoolVariable("$DisableSystemProfiling") && !alreadyDefaulted) {
    char script[64];
    if (haveProFile)
      std::snprintf(script, sizeof(script), "%s.cs", proFile.c_str());
    else
      std::snprintf(script, sizeof(script), "%s", profileScriptFor(score, Processor::gInfo.mhz));
    executeProfileScript(script);

    const OSCardProfile* os = nullptr;
    // Searched after the profile script has run, so records which that script registers count as
    // well.
    for (const OSCardProfile& profile : gOSCardProfiles) {
      if (matches(profile.vendor, profile.renderer, vendor, renderer)) {
        os = &profile;
        break;
      }
    }
    // Without a matching record all three are true. They are written after the profile script and
    // so override what it set for them.
    Con::setBoolVariable("$pref::Video::allowOpenGL", os ? os->allowOpenGL : true);
    Con::setBoolVariable("$pref::Video::allowD3D", os ? os->allowD3D : true);
    Con::setBoolVariable("$pref::Video::preferOpenGL", os ? os->preferOpenGL : true);
    // Recorded even when the script's file did not open, so the next run with the same card does
    // not try it again.
    Con::setVariable("$pref::Video::defaultsVendor", vendor);
    Con::setVariable("$pref::Video::defaultsRenderer", renderer);
  }
  clear();
}

U32 cardProfileCount()
{
  return U32(gCardProfiles.size());
}

U32 osCardProfileCount()
{
  return U32(gOSCardProfiles.size());
}

void clear()
{
  // process runs CardProfiles.cs anew on each call; records left over from an earlier run would be
  // found ahead of the new ones.
  gCardProfiles.clear();
  gOSCardProfiles.clear();
}

} // namespace CardProfiles

ConsoleFunction(addCardProfile, void, 16, 16,
                "(string vendor, string renderer,bool safeMode, bool lockArray, bool subImage, bool fogTexture,"
                "bool noEnvColor, bool clipHigh, bool deleteContext, bool texCompressbool interiorLock, "
                "bool skipFirstFog, bool only16,bool noArraysAlpha, string proFile)"
                "Register a card profile with the card profile manager.")
{
  (void)argc;
  CardProfile profile;
  profile.vendor = argv[1];
  profile.renderer = argv[2];
  // The order is that of the script arguments argv[3] to argv[14]. Another flag at the end would
  // also move proFile from argv[15] and raise the argument count of 16, which includes the
  // function name.
  bool* flags[] = {&profile.safeMode,    &profile.lockArray,     &profile.subImage,     &profile.fogTexture,
                   &profile.noEnvColor,  &profile.clipHigh,      &profile.deleteContext, &profile.texCompress,
                   &profile.interiorLock, &profile.skipFirstFog, &profile.only16,       &profile.noArraysAlpha};
  for (U32 i = 0; i < arraySize(flags); ++i)
    *flags[i] = Con::parseBool(argv[3 + i]);
  profile.hasProFile = argv[15][0] != 0;
  profile.proFile = argv[15];
  gCardProfiles.push_back(profile);
}

ConsoleFunction(addOSCardProfile, void, 6, 6,
                "(string vendor, string renderer, bool allowOpenGL, bool allowD3D, bool preferOpenGL) Register with "
                "the profile manager what rendering mode is preferred with the specified card.")
{
  (void)argc;
  // The braces fill OSCardProfile in the order of its members, so reordering those would put the
  // flags in the wrong places.
  gOSCardProfiles.push_back(
    {argv[1], argv[2], Con::parseBool(argv[3]), Con::parseBool(argv[4]), Con::parseBool(argv[5])});
}
