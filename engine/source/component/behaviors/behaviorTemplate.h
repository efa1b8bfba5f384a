// Behavior templates: the description of a reusable behavior (its name, description, type keyword and fields
// with types and default values). Scripts write the behavior's methods in the namespace named after the
// template; createInstance makes one use of it for an owner.
#pragma once

#include "console/simBase.h"
#include "core/tVector.h"

class BehaviorInstance;

class BehaviorTemplate : public SimObject
{
  typedef SimObject Parent;

public:
  /// One field of the behavior. The type is a keyword ("int", "float", "bool", "enum", ...) kept as text.
  struct BehaviorField
  {
    StringTableEntry mFieldName;
    char* mFieldDescription; // owned by the template, or null
    StringTableEntry mFieldType;
    StringTableEntry mUserData;
    StringTableEntry mDefaultValue;
  };

  BehaviorTemplate();
  ~BehaviorTemplate() override;

  DECLARE_CONOBJECT(BehaviorTemplate);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;

  /// Appends a field; nothing happens when a field of that name exists.
  void addBehaviorField(const char* fieldName, const char* desc, const char* type, const char* defaultValue = nullptr,
                        const char* userData = nullptr);
  U32 getBehaviorFieldCount() const { return mFields.size(); }
  /// The field at index, or null.
  const BehaviorField* getBehaviorField(S32 index) const;
  /// The field of that name, or null.
  const BehaviorField* findBehaviorField(StringTableEntry fieldName) const;

  /// A registered instance carrying every field's default value, or null.
  BehaviorInstance* createInstance();

  StringTableEntry getFriendlyName() const { return mFriendlyName; }
  const char* getDescriptionText() const { return mDescription ? mDescription : ""; }
  StringTableEntry getBehaviorType() const { return mBehaviorType; }
  void setDescription(const char* text);

  /// A description as given: null stays null; the name of an existing file gives that file's text; any other
  /// text gives a copy of itself. The result is the caller's to free (delete[]).
  static char* getDescriptionText(const char* text);

protected:
  StringTableEntry mFriendlyName;
  char* mDescription;
  StringTableEntry mBehaviorType;
  Vector<BehaviorField> mFields;

private:
  static bool setDescriptionField(void* object, const char* data);
  static const char* getDescriptionField(void* object, const char* data);
};
