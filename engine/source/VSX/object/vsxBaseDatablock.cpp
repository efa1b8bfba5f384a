// This folder: The scene object: its state, method files, motion, mounts, copies, streams, sets and the datablocks objects share.
#include "VSX/object/vsxBaseDatablock.h"

#include "platform/platformStrings.h"

IMPLEMENT_CO_DATABLOCK_V1(vsxBaseDatablock);

namespace {
// The global set of scene datablocks, made and registered the first time a scene datablock is added. It is kept in
// the root group, which deletes it when the object system shuts down; the reference then clears itself and the
// next scene datablock makes a new set.
SimObjectPtr<SimSet> sDatablockSet;
} // namespace

vsxBaseDatablock::vsxBaseDatablock() : mDefaultConfig(StringTable::insert("")) {}

void vsxBaseDatablock::initPersistFields()
{
  Parent::initPersistFields();
  addField("defaultConfig", TypeString, Offset(mDefaultConfig, vsxBaseDatablock));
}

bool vsxBaseDatablock::onAdd()
{
  if (!Parent::onAdd())
    return false;
  if (sDatablockSet.isNull()) {
    SimSet* set = new SimSet;
    if (!set->registerObject()) {
      delete set;
      Con::errorf("vsxBaseDatablock::onAdd() - Could not register the scene datablock set!");
      return false;
    }
    if (SimGroup* root = Sim::getRootGroup())
      root->addObject(set);
    sDatablockSet = set;
  }
  sDatablockSet->addObject(this);
  mValid = true;
  return true;
}

void vsxBaseDatablock::setDefaultConfig(const char* name) { mDefaultConfig = StringTable::insert(name ? name : ""); }

SimSet* vsxBaseDatablock::getDatablockSet() { return sDatablockSet; }

// ---- TypeVsxBaseDatablockPtr -----------------------------------------------------------------------------------

bool vsxParseDatablockPtr(S32 argc, const char** argv, vsxBaseDatablock*& out)
{
  if (argc != 1) {
    Con::printf("Cannot set multiple args to a single pointer.");
    return false;
  }
  out = nullptr;
  if (argv[0][0] && !Sim::findObject(argv[0], out)) {
    out = nullptr;
    Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], "vsxBaseDatablock");
  }
  return true;
}

S32 TypeVsxBaseDatablockPtr = -1;

namespace {
class ConsoleTypeVsxBaseDatablockPtr : public ConsoleDatablockType
{
public:
  ConsoleTypeVsxBaseDatablockPtr()
      : ConsoleDatablockType(sizeof(vsxBaseDatablock*), &TypeVsxBaseDatablockPtr, "vsxBaseDatablockPtr")
  {
  }
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
  {
    vsxBaseDatablock* datablock;
    if (vsxParseDatablockPtr(argc, argv, datablock))
      *static_cast<vsxBaseDatablock**>(dptr) = datablock;
  }
  const char* getTypeClassName() override { return "vsxBaseDatablock"; }
};
ConsoleTypeVsxBaseDatablockPtr gConsoleTypeVsxBaseDatablockPtrInstance;
} // namespace

// ---- Script interface ------------------------------------------------------------------------------------------

ConsoleFunction(getVSXDatablockSet, S32, 1, 1, "() - Returns the id of the set of all scene datablocks.")
{
  SimSet* set = vsxBaseDatablock::getDatablockSet();
  return set ? S32(set->getId()) : 0;
}

ConsoleMethod(vsxBaseDatablock, setDefaultConfigDatablock, void, 3, 3,
              "(configDatablock) - Sets the name of the default configuration datablock.")
{
  object->setDefaultConfig(argv[2]);
}

ConsoleMethod(vsxBaseDatablock, getDefaultConfigDatablock, const char*, 2, 2,
              "() - Returns the name of the default configuration datablock.")
{
  return object->getDefaultConfig();
}

ConsoleMethod(vsxBaseDatablock, getDatablockClassName, const char*, 2, 2,
              "() - Returns the class name of the datablock.")
{
  return object->getClassName();
}

ConsoleMethod(vsxBaseDatablock, getIsValid, bool, 2, 2, "() - Returns whether the datablock is valid.")
{
  return object->getIsValid();
}
