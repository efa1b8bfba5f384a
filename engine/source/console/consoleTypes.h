// Console types: converters between the argument strings of scripts and one native value in memory.
//
// Each type is one static object; its id is handed out in static-construction order and written into the type's
// global id variable (TypeString and so on, -1 before). Ids are never stored in files or sent over the network.
#pragma once

#include "console/console.h"
#include "core/tVector.h"

struct EnumTable;

class ConsoleBaseType
{
public:
  ConsoleBaseType(S32 size, S32* idPtr, const char* aTypeName);
  virtual ~ConsoleBaseType() = default;
  ConsoleBaseType(const ConsoleBaseType&) = delete;
  ConsoleBaseType& operator=(const ConsoleBaseType&) = delete;

  virtual void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) = 0;
  virtual const char* getData(void* dptr, const EnumTable* tbl, U32 flag) = 0;
  virtual const char* getTypeClassName() = 0;
  virtual bool isDatablock() { return false; }
  virtual const char* prepData(const char* data, char* buffer, U32 bufferLen);

  S32 getTypeID() const { return mTypeID; }
  S32 getTypeSize() const { return mTypeSize; }
  const char* getTypeName() const { return mTypeName; }
  const char* getInspectorFieldType() const { return mInspectorFieldType; }
  void setInspectorFieldType(const char* type) { mInspectorFieldType = type; }
  ConsoleBaseType* getListNext() const { return mListNext; }

  /// Builds the table from id to type; run by Con::init.
  static void initialize();
  /// The type of an id, or null for an id no type has.
  static ConsoleBaseType* getType(S32 typeID);
  static ConsoleBaseType* getListHead() { return smListHead; }
  static S32 getTypeCount() { return smConsoleTypeCount; }

private:
  ConsoleBaseType* mListNext;
  S32 mTypeID;
  S32 mTypeSize;
  const char* mTypeName;
  const char* mInspectorFieldType = nullptr;

  static ConsoleBaseType* smListHead;
  static S32 smConsoleTypeCount;
  static Vector<ConsoleBaseType*> gConsoleTypeTable;
};

/// Base of the datablock pointer types: getData writes the referenced object's id ("%d"), or an empty string.
class ConsoleDatablockType : public ConsoleBaseType
{
public:
  ConsoleDatablockType(S32 size, S32* idPtr, const char* aTypeName) : ConsoleBaseType(size, idPtr, aTypeName) {}
  bool isDatablock() override { return true; }
  const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;
};

/// Declares the global id variable of a console type (in a header).
#define DefineConsoleType(type) extern S32 type;

/// Defines a console type: its id variable, its class and its one static instance. Follow it with
/// ConsoleGetType(type) { ... } and ConsoleSetType(type) { ... }. The bodies see dptr, tbl and flag (and for set,
/// argc and argv).
#define ConsoleType(typeName, type, size, className)                                                             \
  S32 type = -1;                                                                                                 \
  class ConsoleType##type : public ConsoleBaseType                                                               \
  {                                                                                                              \
  public:                                                                                                        \
    ConsoleType##type() : ConsoleBaseType(size, &type, #type) {}                                                 \
    void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override;              \
    const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;                                    \
    const char* getTypeClassName() override { return className; }                                                \
  };                                                                                                             \
  static ConsoleType##type gConsoleType##type##Instance;

/// A datablock pointer type: getData is the shared id writer; follow it with ConsoleSetType(type).
#define DatablockConsoleType(typeName, type, size, className)                                                    \
  S32 type = -1;                                                                                                 \
  class ConsoleType##type : public ConsoleDatablockType                                                          \
  {                                                                                                              \
  public:                                                                                                        \
    ConsoleType##type() : ConsoleDatablockType(size, &type, #type) {}                                            \
    void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override;              \
    const char* getTypeClassName() override { return className; }                                                \
  };                                                                                                             \
  static ConsoleType##type gConsoleType##type##Instance;

#define ConsoleGetType(type)                                                                                     \
  const char* ConsoleType##type::getData([[maybe_unused]] void* dptr, [[maybe_unused]] const EnumTable* tbl,     \
                                         [[maybe_unused]] U32 flag)

#define ConsoleSetType(type)                                                                                     \
  void ConsoleType##type::setData([[maybe_unused]] void* dptr, [[maybe_unused]] S32 argc,                        \
                                  [[maybe_unused]] const char** argv, [[maybe_unused]] const EnumTable* tbl,     \
                                  [[maybe_unused]] U32 flag)

// The basic types.
DefineConsoleType(TypeString)
DefineConsoleType(TypeCaseString)
DefineConsoleType(TypeFilename)
DefineConsoleType(TypeS8)
DefineConsoleType(TypeS32)
DefineConsoleType(TypeS32Vector)
DefineConsoleType(TypeF32)
DefineConsoleType(TypeF32Vector)
DefineConsoleType(TypeBool)
DefineConsoleType(TypeBoolVector)
DefineConsoleType(TypeEnum)
DefineConsoleType(TypeFlag)
DefineConsoleType(TypeColorI)
DefineConsoleType(TypeColorF)
DefineConsoleType(TypeSimObjectPtr)
DefineConsoleType(TypeSimObjectName)
