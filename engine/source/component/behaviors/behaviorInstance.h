// One use of a behavior template on one owner. The values of the template's fields are the instance's dynamic
// fields, and its methods are the functions of the namespace named after the template.
#pragma once

#include "console/simBase.h"

#include <string>

class BehaviorTemplate;
class BehaviorComponent;
class Stream;

class BehaviorInstance : public SimObject
{
  typedef SimObject Parent;

public:
  explicit BehaviorInstance(BehaviorTemplate* tpl = nullptr);
  ~BehaviorInstance() override;

  DECLARE_CONOBJECT(BehaviorInstance);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;

  /// Writes the record its owner saves in a "_behavior%d" field: the template name, then a tab, name, tab and
  /// value for each field whose value differs from its default.
  virtual void writeBehaviorRecord(Stream& stream);
  /// The record as text (what writeBehaviorRecord writes).
  std::string buildBehaviorRecord();

  BehaviorTemplate* getTemplate() const;
  /// The template's name, or the empty string.
  const char* getTemplateName() const;
  BehaviorComponent* getBehaviorOwner() const;
  void setBehaviorOwner(BehaviorComponent* owner);

private:
  static bool setTemplateField(void* object, const char* data);
  static bool setOwnerField(void* object, const char* data);

  // Both references clear themselves when the object they name is deleted. Each holds one object pointer, which
  // is what the "template" and "Owner" fields read.
  SimObjectPtr<SimObject> mTemplate;
  SimObjectPtr<SimObject> mOwner;
  // The template namespace this instance linked below its class at registration, to be unlinked at removal.
  StringTableEntry mLinkedNamespace = nullptr;
};
