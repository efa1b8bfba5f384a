// The class registry: one static record per script-visible class, with its name, network group and class type,
// parent record, namespace, a way to create an instance and the class's persistent fields.
#pragma once

#include <cstddef>

#include "console/console.h"
#include "core/stringTable.h"
#include "core/tVector.h"

class Namespace;
class ConsoleObject;

/// Pairs of (value, name) for TypeEnum fields.
struct EnumTable
{
  struct Enums
  {
    S32 index;
    const char* label;
  };
  S32 size;
  const Enums* table;

  EnumTable(S32 sSize, const Enums* sTable) : size(sSize), table(sTable) {}
};

/// Checks and corrects a field's value after it was written. Owned by the field record.
class TypeValidator
{
public:
  S32 fieldIndex = -1;
  virtual ~TypeValidator() = default;
  virtual void validateType(SimObject* object, void* typePtr) = 0;
};

enum NetClassGroups {
  NetClassGroupGame = 0,
  NetClassGroupCommunity,
  NetClassGroup3rdParty,
  NetClassGroupReserved,
  NetClassGroupsCount,
};

enum NetClassMasks {
  NetClassGroupGameMask = 1 << NetClassGroupGame,
  NetClassGroupCommunityMask = 1 << NetClassGroupCommunity,
  NetClassGroup3rdPartyMask = 1 << NetClassGroup3rdParty,
  NetClassGroupReservedMask = 1 << NetClassGroupReserved,
};

enum NetClassTypes {
  NetClassTypeNone = -1,
  NetClassTypeObject = 0,
  NetClassTypeDataBlock,
  NetClassTypeEvent,
  NetClassTypesCount,
};

/// Which way an event class may travel; receivers refuse an event that came the other way.
enum NetEventDir { NetEventDirAny = 0, NetEventDirServerToClient = 1, NetEventDirClientToServer = 2 };

class AbstractClassRep
{
public:
  /// Called with (object, text) before a write; returning false refuses the write.
  typedef bool (*SetDataNotify)(void* obj, const char* data);
  /// Called with (object, stored text) on a read; returns the text to report.
  typedef const char* (*GetDataNotify)(void* obj, const char* data);

  enum FieldKind { DeprecatedFieldType = -1, EndGroupFieldType = -2, StartGroupFieldType = -3 };

  struct Field
  {
    const char* pFieldname = nullptr;
    /// The name as this class spelled it. `pFieldname` is the string table's entry, which keeps the spelling of
    /// whichever class registered the name first ("type" or "Type"), an order the linker decides.
    const char* declaredName = nullptr;
    const char* pGroupname = nullptr;
    const char* pFieldDocs = nullptr;
    bool groupExpand = false;
    S32 type = 0;
    U32 offset = 0;
    S32 elementCount = 1;
    const EnumTable* table = nullptr;
    U32 flag = 0;
    TypeValidator* validator = nullptr;
    SetDataNotify setDataFn = nullptr;
    GetDataNotify getDataFn = nullptr;
  };
  typedef Field FieldRecord;
  typedef Vector<Field> FieldList;

  S32 mClassGroupMask = 0;
  S32 mClassType = NetClassTypeNone;
  S32 mNetEventDir = NetEventDirAny;
  S32 mClassId[NetClassGroupsCount] = {-1, -1, -1, -1};
  const char* mClassName = nullptr;
  AbstractClassRep* nextClass = nullptr;
  AbstractClassRep* parentClass = nullptr;
  Namespace* mNamespace = nullptr;
  FieldList mFieldList;

  virtual ~AbstractClassRep();
  virtual ConsoleObject* create() const = 0;
  /// Links the class namespace to the parent's and registers the class's persistent fields.
  virtual void init() const;

  const char* getClassName() const { return mClassName; }
  Namespace* getNameSpace() const { return mNamespace; }
  AbstractClassRep* getParentClass() const { return parentClass; }
  AbstractClassRep* getNextClass() const { return nextClass; }
  S32 getClassId(U32 netClassGroup) const { return mClassId[netClassGroup]; }
  S32 getClassType() const { return mClassType; }
  const FieldList& getFieldList() const { return mFieldList; }
  const Field* findField(StringTableEntry fieldName) const;

  static AbstractClassRep* getClassList() { return classLinkList; }
  static AbstractClassRep* findClassRep(const char* className);
  static bool isSubclassOf(const AbstractClassRep* rep, const AbstractClassRep* base);
  static bool isSubclassOf(const char* className, const char* baseName);
  static U32 getNetClassCount(U32 netClassGroup, U32 netClassType) { return NetClassCount[netClassGroup][netClassType]; }
  static U32 getNetClassBitSize(U32 netClassGroup, U32 netClassType) { return NetClassBitSize[netClassGroup][netClassType]; }
  static AbstractClassRep* getClassAt(U32 netClassGroup, U32 netClassType, U32 id);
  /// A checksum of the names and types of a group's networked classes: two programs whose checksums differ
  /// number their classes differently and cannot talk.
  static U32 getClassCRC(U32 netClassGroup) { return netClassGroup < NetClassGroupsCount ? NetClassCRC[netClassGroup] : 0; }
  S32 getNetEventDir() const { return mNetEventDir; }

  static void registerClassRep(AbstractClassRep* rep);
  static void initialize();
  static void shutdown();
  static bool isInitialized() { return initialized; }

  /// Where initPersistFields appends its field records during initialize.
  static FieldList sg_tempFieldList;

protected:
  static AbstractClassRep* classLinkList;
  static AbstractClassRep** classTable[NetClassGroupsCount][NetClassTypesCount];
  static U32 NetClassCount[NetClassGroupsCount][NetClassTypesCount];
  static U32 NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
  static U32 NetClassCRC[NetClassGroupsCount];
  static bool initialized;
};

/// The record of one concrete class T. T declares `typedef Base Parent;`, DECLARE_CONOBJECT(T) and a static
/// initPersistFields that calls Parent::initPersistFields first.
template <class T> class ConcreteClassRep : public AbstractClassRep
{
public:
  ConcreteClassRep(const char* name, S32 netClassGroupMask, S32 netClassType, S32 netEventDir,
                   AbstractClassRep* parent)
  {
    mClassName = name;
    mClassGroupMask = netClassGroupMask;
    mClassType = netClassType;
    mNetEventDir = netEventDir;
    parentClass = parent;
    registerClassRep(this);
  }

  ConsoleObject* create() const override { return new T; }

  void init() const override
  {
    AbstractClassRep::init();
    T::initPersistFields();
  }
};

class ConsoleObject
{
public:
  ConsoleObject() = default;
  virtual ~ConsoleObject();
  ConsoleObject(const ConsoleObject&) = delete;
  ConsoleObject& operator=(const ConsoleObject&) = delete;

  virtual AbstractClassRep* getClassRep() const;
  static AbstractClassRep* getStaticClassRep() { return nullptr; }
  static AbstractClassRep* getParentStaticClassRep() { return nullptr; }
  static void initPersistFields() {}

  const char* getClassName() const;
  const AbstractClassRep::Field* findField(StringTableEntry fieldName) const;

  static ConsoleObject* create(const char* className);
  static ConsoleObject* create(U32 groupId, U32 typeId, U32 classId);

  /// Registers a persistent field; called only from initPersistFields.
  static void addField(const char* fieldName, S32 fieldType, U32 fieldOffset, S32 elementCount = 1,
                       const EnumTable* table = nullptr, const char* fieldDocs = nullptr);
  static void addField(const char* fieldName, S32 fieldType, U32 fieldOffset, const char* fieldDocs);
  static void addProtectedField(const char* fieldName, S32 fieldType, U32 fieldOffset,
                                AbstractClassRep::SetDataNotify setDataFn,
                                AbstractClassRep::GetDataNotify getDataFn = nullptr, S32 elementCount = 1,
                                const EnumTable* table = nullptr, const char* fieldDocs = nullptr);
  static void addGroup(const char* groupName, const char* groupDocs = nullptr);
  static void endGroup(const char* groupName);
  static void addDeprecatedField(const char* fieldName);

  /// The default set and get functions of plain fields.
  static bool defaultProtectedSetFn(void* obj, const char* data);
  static const char* defaultProtectedGetFn(void* obj, const char* data);
};

/// Byte offset of a member in its class (a fixed value even for classes with virtual functions here).
#define Offset(member, className)                                                                               \
  ([]() -> U32 {                                                                                                 \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") return U32(        \
        offsetof(className, member));                                                                            \
    _Pragma("GCC diagnostic pop")                                                                                \
  }())

#define DECLARE_CONOBJECT(className)                                                                            \
  static ConcreteClassRep<className> dynClassRep;                                                                \
  static AbstractClassRep* getParentStaticClassRep();                                                            \
  static AbstractClassRep* getStaticClassRep();                                                                  \
  AbstractClassRep* getClassRep() const override

#define IMPLEMENT_CONOBJECT_WITH(className, groupMask, classType, eventDir)                                     \
  AbstractClassRep* className::getClassRep() const { return &className::dynClassRep; }                          \
  AbstractClassRep* className::getStaticClassRep() { return &dynClassRep; }                                     \
  AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); }                \
  ConcreteClassRep<className> className::dynClassRep(#className, groupMask, classType, eventDir,                \
                                                     className::getParentStaticClassRep())

#define IMPLEMENT_CONOBJECT(className) IMPLEMENT_CONOBJECT_WITH(className, 0, NetClassTypeNone, 0)
#define IMPLEMENT_CO_NETOBJECT_V1(className)                                                                   \
  IMPLEMENT_CONOBJECT_WITH(className, NetClassGroupGameMask, NetClassTypeObject, 0)
#define IMPLEMENT_CO_DATABLOCK_V1(className)                                                                   \
  IMPLEMENT_CONOBJECT_WITH(className, NetClassGroupGameMask, NetClassTypeDataBlock, 0)
#define IMPLEMENT_CO_NETEVENT_V1(className)                                                                    \
  IMPLEMENT_CONOBJECT_WITH(className, NetClassGroupGameMask, NetClassTypeEvent, NetEventDirAny)
#define IMPLEMENT_CO_CLIENTEVENT_V1(className)                                                                 \
  IMPLEMENT_CONOBJECT_WITH(className, NetClassGroupGameMask, NetClassTypeEvent, NetEventDirClientToServer)
#define IMPLEMENT_CO_SERVEREVENT_V1(className)                                                                 \
  IMPLEMENT_CONOBJECT_WITH(className, NetClassGroupGameMask, NetClassTypeEvent, NetEventDirServerToClient)
