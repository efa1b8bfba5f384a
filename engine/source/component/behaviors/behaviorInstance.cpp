#include "component/behaviors/behaviorInstance.h"

#include "component/behaviors/behaviorComponent.h"
#include "component/behaviors/behaviorTemplate.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "core/stream.h"

#include <cstring>

IMPLEMENT_CONOBJECT(BehaviorInstance);

BehaviorInstance::BehaviorInstance(BehaviorTemplate* tpl)
{
  mTemplate = tpl;
}

BehaviorInstance::~BehaviorInstance() = default;

void BehaviorInstance::initPersistFields()
{
  addGroup("Behavior");
  addProtectedField("template", TypeSimObjectName, Offset(mTemplate, BehaviorInstance), &setTemplateField,
                    &defaultProtectedGetFn, 1, nullptr, "Template this instance was created from");
  addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, BehaviorInstance), &setOwnerField,
                    &defaultProtectedGetFn, 1, nullptr, "");
  endGroup("Behavior");
  Parent::initPersistFields();
}

// Both fields hold references that clear themselves, so they are set here rather than written as plain pointers;
// and only an object of the right class is taken (any other value leaves the reference empty).
bool BehaviorInstance::setTemplateField(void* object, const char* data)
{
  BehaviorTemplate* tpl = nullptr;
  Sim::findObject(data, tpl);
  static_cast<BehaviorInstance*>(object)->mTemplate = tpl;
  return false;
}

bool BehaviorInstance::setOwnerField(void* object, const char* data)
{
  BehaviorComponent* owner = nullptr;
  Sim::findObject(data, owner);
  static_cast<BehaviorInstance*>(object)->mOwner = owner;
  return false;
}

BehaviorTemplate* BehaviorInstance::getTemplate() const
{
  return static_cast<BehaviorTemplate*>(mTemplate.getObject());
}

const char* BehaviorInstance::getTemplateName() const
{
  BehaviorTemplate* tpl = getTemplate();
  return tpl && tpl->getName() ? tpl->getName() : "";
}

BehaviorComponent* BehaviorInstance::getBehaviorOwner() const
{
  return static_cast<BehaviorComponent*>(mOwner.getObject());
}

void BehaviorInstance::setBehaviorOwner(BehaviorComponent* owner)
{
  mOwner = owner;
}

bool BehaviorInstance::onAdd()
{
  if (!Parent::onAdd())
    return false;
  // The instance's methods are the functions of the namespace named after its template, linked below this class
  // so that they reach the methods of BehaviorInstance and SimObject. Without a named template it keeps its class
  // namespace: the unnamed global namespace would make every global function look like one of its methods.
  BehaviorTemplate* tpl = getTemplate();
  if (tpl && tpl->getName()) {
    if (Con::linkNamespaces(getClassName(), tpl->getName()))
      mLinkedNamespace = tpl->getName();
    mNameSpace = Namespace::find(tpl->getName());
  }
  return true;
}

void BehaviorInstance::onRemove()
{
  if (mLinkedNamespace) {
    Con::unlinkNamespaces(getClassName(), mLinkedNamespace);
    mLinkedNamespace = nullptr;
  }
  Parent::onRemove();
}

std::string BehaviorInstance::buildBehaviorRecord()
{
  BehaviorTemplate* tpl = getTemplate();
  if (!tpl)
    return std::string();

  // The pieces are escaped the way string literals are, with the tab separators left as they are, so a quote or
  // a line break in a value can neither break the saved script nor add code to it. Each piece is cut at 1023
  // characters.
  auto escaped = [](const char* text) {
    std::string cut(text ? text : "");
    if (cut.size() > 1023)
      cut.resize(1023);
    std::string out(cut.size() * 4 + 1, '\0');
    Con::expandEscape(out.data(), cut.c_str());
    out.resize(std::strlen(out.c_str()));
    return out;
  };

  std::string record = escaped(tpl->getName());
  for (U32 i = 0; i < tpl->getBehaviorFieldCount(); i++) {
    const BehaviorTemplate::BehaviorField* field = tpl->getBehaviorField(S32(i));
    const char* value = getDataField(field->mFieldName, nullptr);
    if (std::strcmp(value, field->mDefaultValue) == 0)
      continue;
    record += '\t';
    record += escaped(field->mFieldName);
    record += '\t';
    record += escaped(*value ? value : "0");
  }
  return record;
}

void BehaviorInstance::writeBehaviorRecord(Stream& stream)
{
  const std::string record = buildBehaviorRecord();
  if (!record.empty())
    stream.write(U32(record.size()), record.data());
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(BehaviorInstance, getTemplateName, const char*, 2, 2,
              "() Get the template name of this behavior\n"
              "@return (string name) The name of the template this behaivor was created from")
{
  return object->getTemplateName();
}
