// The base of every datablock of the scene system: a validity flag, the name of a configuration datablock meant
// for the objects that use it, and membership of one global set of scene datablocks.
#pragma once

#include "console/simBase.h"
#include "console/consoleTypes.h"

class vsxBaseDatablock : public SimDataBlock
{
  typedef SimDataBlock Parent;

public:
  vsxBaseDatablock();

  DECLARE_CONOBJECT(vsxBaseDatablock);
  static void initPersistFields();

  bool onAdd() override;

  /// True when the datablock exists and finished its onAdd.
  static bool isValidDatablock(const vsxBaseDatablock* datablock) { return datablock && datablock->mValid; }

  bool getIsValid() const { return mValid; }
  StringTableEntry getDefaultConfig() const { return mDefaultConfig; }
  void setDefaultConfig(const char* name);

  /// The set every scene datablock joins; registered when the first one is added (null before).
  static SimSet* getDatablockSet();

protected:
  /// Derived datablocks that build something after registration keep the flag to whether that worked.
  void setIsValid(bool valid) { mValid = valid; }

private:
  bool mValid = false;
  StringTableEntry mDefaultConfig;
};

/// A field that points at a scene datablock. Assigning a name that finds none leaves it null. Fields of this type
/// must be protected fields whose set function stores the pointer through a self-clearing reference.
DefineConsoleType(TypeVsxBaseDatablockPtr)

/// What the type's assignment does: the scene datablock named by the one value, or null (with the console line of
/// the type) when the text names none. False, with its message, for more than one value.
bool vsxParseDatablockPtr(S32 argc, const char** argv, vsxBaseDatablock*& out);
