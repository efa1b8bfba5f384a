// Registration records of console functions and classes, persistent field declarations and class ids.
#include "console/consoleObject.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "console/consoleInternal.h"
#include "console/simFieldDictionary.h"
#include "core/crc.h"

// ---- ConsoleRegistration ---------------------------------------------------------------------------------------

ConsoleRegistration* ConsoleRegistration::first = nullptr;
// The last usage text given to a group record, kept for later group records that come without one.
const char* ConsoleRegistration::lastGroupUsage = nullptr;

// Links the record in at the head of the list, so setup() meets the newest record first. The head
// starts as a constant null, which lets records that are static objects register before main() in
// whatever order their files are initialized.
void ConsoleRegistration::init(const char* cName, const char* fName, const char* usg, S32 minArgs, S32 maxArgs,
                               bool toolsOnly)
{
  className = cName;
  funcName = fName;
  usage = usg;
  mina = minArgs;
  maxa = maxArgs;
  toolOnly = toolsOnly;
  next = first;
  first = this;
}

// The five callback constructors differ only in the pointer they store. setup() tells the kind of
// function from which pointer is set, so a record must carry just one.
ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, StringCallback cb, const char* usg,
                                         S32 minArgs, S32 maxArgs, bool toolsOnly)
{
  init(cName, fName, usg, minArgs, maxArgs, toolsOnly);
  sc = cb;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, IntCallback cb, const char* usg,
                                         S32 minArgs, S32 maxArgs, bool toolsOnly)
{
  init(cName, fName, usg, minArgs, maxArgs, toolsOnly);
  ic = cb;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, FloatCallback cb, const char* usg,
                                         S32 minArgs, S32 maxArgs, bool toolsOnly)
{
  init(cName, fName, usg, minArgs, maxArgs, toolsOnly);
  fc = cb;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, VoidCallback cb, const char* usg,
                                         S32 minArgs, S32 maxArgs, bool toolsOnly)
{
  init(cName, fName, usg, minArgs, maxArgs, toolsOnly);
  vc = cb;
}

ConsoleRegistration::ConsoleRegistration(const char* cName, const char* fName, BoolCallback cb, const char* usg,
                                         S32 minArgs, S32 maxArgs, bool toolsOnly)
{
  init(cName, fName, usg, minArgs, maxArgs, toolsOnly);
  bc = cb;
}

// A record that marks a group instead of a function. Without usage text it takes the text of the
// latest group record that had some, so the result depends on construction order: a record with
// text must be constructed before the one that borrows it. The argument limits -1 and -2 are not
// passed on by setup().
ConsoleRegistration::ConsoleRegistration(const char* cName, const char* groupName, const char* usg)
{
  if (usg)
    lastGroupUsage = usg;
  else
    usg = lastGroupUsage;
  init(cName, groupName, usg, -1, -2, false);
  group = true;
}

void ConsoleRegistration::setup()
{
  // Hands each record to the console; the first callback found decides which addCommand overload
  // is used, and a record without callbacks counts only if it is a group mark.
  for (ConsoleRegistration* walk = first; walk; walk = walk->next) {
    if (walk->sc)
      Con::addCommand(walk->className, walk->funcName, walk->sc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
    else if (walk->ic)
      Con::addCommand(walk->className, walk->funcName, walk->ic, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
    else if (walk->fc)
      Con::addCommand(walk->className, walk->funcName, walk->fc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
    else if (walk->vc)
      Con::addCommand(walk->className, walk->funcName, walk->vc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
    else if (walk->bc)
      Con::addCommand(walk->className, walk->funcName, walk->bc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
    else if (walk->group)
      Con::markCommandGroup(walk->className, walk->funcName, walk->usage);
    // Comes after addCommand because it refers to the command by the class and function name just
    // added.
    if (walk->numberArgs && !walk->group)
      Con::markNumberArguments(walk->className, walk->funcName, walk->numberArgs);
  }
}

void Con::reportBadMethodObject(const char* className, const char* methodName)
{
  Con::errorf(ConsoleLogEntry::Script, "%s::%s - called on an object that is not a %s.", className, methodName,
              className);
}

// ---- AbstractClassRep ------------------------------------------------------------------------------------------

AbstractClassRep* AbstractClassRep::classLinkList = nullptr;
// Class tables by group and type, indexed by class id. The arrays are allocated in initialize()
// and freed there or in shutdown(); the class records they point to are not owned.
AbstractClassRep** AbstractClassRep::classTable[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassCount[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassCRC[NetClassGroupsCount];
bool AbstractClassRep::initialized = false;
// Shared scratch list: the add...Field and group functions below append here without knowing the
// class, and initialize() empties it before each class and copies the outcome to that class.
AbstractClassRep::FieldList AbstractClassRep::sg_tempFieldList;

AbstractClassRep::~AbstractClassRep()
{
  // A class owns the validators in its field list, which is why initialize() must leave each
  // validator with one owner.
  for (U32 i = 0; i < mFieldList.size(); i++) {
    delete mFieldList[i].validator;
    mFieldList[i].validator = nullptr;
  }
}

namespace {

// Classes by name, for making objects by class name without a walk over every class. A name registered twice
// finds the class registered last, as a walk from the head of the class list does. Made on first use: classes
// register while the program's statics are made.
std::unordered_map<std::string_view, AbstractClassRep*>& classesByName()
{
  static std::unordered_map<std::string_view, AbstractClassRep*> byName;
  return byName;
}

} // namespace

void AbstractClassRep::registerClassRep(AbstractClassRep* rep)
{
  rep->nextClass = classLinkList;
  classLinkList = rep;
  // The map key is a view of the class name, not a copy, so the name must live as long as the map.
  // For a repeated name the class is replaced but the key still views the first name's characters.
  if (rep->mClassName)
    classesByName().insert_or_assign(std::string_view(rep->mClassName), rep);
}

// Links this class's namespace to its parent's. Both must have been looked up before, which the
// first loop of initialize() sees to; a class without a parent links nothing.
void AbstractClassRep::init() const
{
  AbstractClassRep* parent = getParentClass();
  if (parent && parent->mNamespace && mNamespace) Con::classLinkNamespaces(parent->mNamespace, mNamespace);
}

// Compares pointers, not text, so the name must come from the string table; another buffer with
// the same letters finds nothing.
const AbstractClassRep::Field* AbstractClassRep::findField(StringTableEntry name) const
{
  for (U32 i = 0; i < mFieldList.size(); i++)
    if (mFieldList[i].pFieldname == name) return &mFieldList[i];
  return nullptr;
}

AbstractClassRep* AbstractClassRep::findClassRep(const char* className)
{
  if (!className) return nullptr;
  const auto& byName = classesByName();
  const auto found = byName.find(std::string_view(className));
  return found == byName.end() ? nullptr : found->second;
}

// Walks up the parent chain. A class counts as a subclass of itself, and a null class gives false.
bool AbstractClassRep::isSubclassOf(const AbstractClassRep* rep, const AbstractClassRep* base)
{
  for (; rep; rep = rep->parentClass)
    if (rep == base) return true;
  return false;
}

// An unknown name on either side gives false.
bool AbstractClassRep::isSubclassOf(const char* className, const char* baseName)
{
  AbstractClassRep* base = findClassRep(baseName);
  return base && isSubclassOf(findClassRep(className), base);
}

AbstractClassRep* AbstractClassRep::getClassAt(U32 group, U32 type, U32 id)
{
  // Counts are zero before initialize() and after shutdown(), so every id is refused then and the
  // null tables are not read.
  if (group >= NetClassGroupsCount || type >= NetClassTypesCount || id >= NetClassCount[group][type]) return nullptr;
  return classTable[group][type][id];
}

namespace {
// Class ids follow this order: class type, then the class name in byte order.
bool classIdLess(const AbstractClassRep* a, const AbstractClassRep* b)
{
  // Class ids are positions in this order, so they depend on types and names and not on the order
  // in which classes happened to register. A change here renumbers classes and changes the group
  // CRCs.
  if (a->getClassType() != b->getClassType()) return a->getClassType() < b->getClassType();
  return std::strcmp(a->getClassName(), b->getClassName()) < 0;
}
} // namespace

// Works in three passes over the registered classes: namespaces first, then fields, then the id
// tables and CRC for each group. It can run again: tables are rebuilt, and classes that already
// have fields keep them.
void AbstractClassRep::initialize()
{
  // All namespaces are set before any init() runs, because a class may stand ahead of its parent
  // in the list and init() needs the parent's namespace.
  for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass) {
    walk->mNamespace = Con::lookupNamespace(StringTable::insert(walk->getClassName()));
    walk->mNamespace->mClassRep = walk;
  }

  for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass) {
    // Emptied for each class, or fields declared by one class would end up in the next.
    sg_tempFieldList.clear();
    walk->init();
    if (sg_tempFieldList.size()) {
      if (!walk->mFieldList.size()) {
        // The copy shares the validator pointers, which now belong to the class; the scratch list
        // is later cleared without deleting them.
        walk->mFieldList = sg_tempFieldList;
        SimFieldDictionary::bumpGeneration();
      } else {
        // The class kept its fields from an earlier run, so the newly declared ones are dropped,
        // and their validators must be deleted here as nothing else holds them.
        for (U32 i = 0; i < sg_tempFieldList.size(); i++) delete sg_tempFieldList[i].validator;
      }
    }
  }
  sg_tempFieldList.clear();
  sg_tempFieldList.compact();

  for (U32 group = 0; group < NetClassGroupsCount; group++) {
    for (U32 type = 0; type < NetClassTypesCount; type++) {
      Vector<AbstractClassRep*> dynamicTable;
      // The mask has one bit per group, so a class can be in several groups with a separate id in
      // each. A mask of 5, binary 101, selects groups 0 and 2.
      for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
        if (walk->mClassType == S32(type) && (walk->mClassGroupMask & (1 << group))) dynamicTable.push_back(walk);
      std::sort(dynamicTable.begin(), dynamicTable.end(), classIdLess);

      // Frees the table of an earlier run; on the first run the pointer is null and the delete
      // does nothing.
      delete[] classTable[group][type];
      classTable[group][type] = nullptr;
      NetClassCount[group][type] = dynamicTable.size();
      NetClassBitSize[group][type] = 0;
      // A type without classes keeps a null table, a count of 0 and a bit size of 0.
      if (!dynamicTable.size()) continue;

      classTable[group][type] = new AbstractClassRep*[dynamicTable.size()];
      for (U32 i = 0; i < dynamicTable.size(); i++) {
        classTable[group][type][i] = dynamicTable[i];
        dynamicTable[i]->mClassId[group] = S32(i);
      }
      // Finds the smallest width that can hold count + 1 different values, one more than there are
      // ids. With 3 classes, 1 and 2 are below 4 but 4 is not, giving 2 bits; with 4 classes the
      // target is 5, giving 3 bits.
      U32 bits = 0;
      while ((1u << bits) < dynamicTable.size() + 1) bits++;
      NetClassBitSize[group][type] = bits;
    }
    // Every class of the group in id order, with its type and event direction.
    U32 crc = InitialCRC;
    for (U32 type = 0; type < NetClassTypesCount; type++) {
      for (U32 i = 0; i < NetClassCount[group][type]; i++) {
        const AbstractClassRep* rep = classTable[group][type][i];
        const U8 kind[2] = {U8(type), U8(rep->mNetEventDir)};
        // Each call continues from the previous result, so the CRC depends on the order of the
        // classes as well as on their names, types and directions.
        crc = calculateCRC(kind, 2, crc);
        crc = calculateCRC(rep->getClassName(), U32(std::strlen(rep->getClassName())), crc);
      }
    }
    NetClassCRC[group] = crc;
  }
  initialized = true;
}

// Drops only the id tables and counts. The class list, the name map and the field lists stay, so
// initialize() can build the tables again.
void AbstractClassRep::shutdown()
{
  for (U32 group = 0; group < NetClassGroupsCount; group++) {
    for (U32 type = 0; type < NetClassTypesCount; type++) {
      delete[] classTable[group][type];
      classTable[group][type] = nullptr;
      NetClassCount[group][type] = 0;
    }
  }
  initialized = false;
}

// ---- ConsoleObject ---------------------------------------------------------------------------------------------

ConsoleObject::~ConsoleObject() = default;

// The base has no class record, so the functions below that ask for one must cope with null.
AbstractClassRep* ConsoleObject::getClassRep() const { return nullptr; }

const char* ConsoleObject::getClassName() const
{
  AbstractClassRep* rep = getClassRep();
  return rep ? rep->getClassName() : "";
}

const AbstractClassRep::Field* ConsoleObject::findField(StringTableEntry fieldName) const
{
  AbstractClassRep* rep = getClassRep();
  return rep ? rep->findField(fieldName) : nullptr;
}

// Gives null when no class is registered under the name.
ConsoleObject* ConsoleObject::create(const char* className)
{
  AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
  return rep ? rep->create() : nullptr;
}

// Takes the ids handed out by initialize(), so it finds a class only between initialize() and
// shutdown(); an id out of range gives null.
ConsoleObject* ConsoleObject::create(U32 groupId, U32 typeId, U32 classId)
{
  AbstractClassRep* rep = AbstractClassRep::getClassAt(groupId, typeId, classId);
  return rep ? rep->create() : nullptr;
}

// Pass-through functions for fields without special access: the setter accepts any value and the
// getter returns the data unchanged.
bool ConsoleObject::defaultProtectedSetFn(void*, const char*) { return true; }
const char* ConsoleObject::defaultProtectedGetFn(void*, const char* data) { return data; }

void ConsoleObject::addField(const char* fieldName, S32 fieldType, U32 fieldOffset, S32 elementCount,
                             const EnumTable* table, const char* fieldDocs)
{
  // A plain field is a protected field with the pass-through functions, so both kinds are recorded
  // in one place.
  addProtectedField(fieldName, fieldType, fieldOffset, &defaultProtectedSetFn, &defaultProtectedGetFn, elementCount,
                    table, fieldDocs);
}

void ConsoleObject::addField(const char* fieldName, S32 fieldType, U32 fieldOffset, const char* fieldDocs)
{
  addField(fieldName, fieldType, fieldOffset, 1, nullptr, fieldDocs);
}

namespace {
/// `name` as spelled, kept for the life of the process (field names can be built at registration).
const char* declaredSpelling(StringTableEntry interned, const char* name)
{
  // The string table may hand back an entry spelled differently from `name`; only then is a
  // separate copy needed.
  if (std::strcmp(interned, name) == 0)
    return interned;
  // Adding at the end of a deque does not move its elements, so pointers returned earlier stay
  // valid. A vector could move its strings when it grows, and short strings keep their characters
  // inside the object.
  static std::deque<std::string> spellings;
  return spellings.emplace_back(name).c_str();
}
} // namespace

void ConsoleObject::addProtectedField(const char* fieldName, S32 fieldType, U32 fieldOffset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, S32 elementCount,
                                      const EnumTable* table, const char* fieldDocs)
{
  AbstractClassRep::Field f;
  // Interned because findField() compares pointers; the spelling used in the declaration is kept
  // separately below.
  f.pFieldname = StringTable::insert(fieldName);
  f.declaredName = declaredSpelling(f.pFieldname, fieldName);
  f.pFieldDocs = fieldDocs ? StringTable::insert(fieldDocs) : nullptr;
  f.type = fieldType;
  f.offset = fieldOffset;
  f.elementCount = elementCount;
  f.table = table;
  // Null functions are replaced here, so a field recorded by this method has both and its users
  // need not test for null.
  f.setDataFn = setDataFn ? setDataFn : &defaultProtectedSetFn;
  f.getDataFn = getDataFn ? getDataFn : &defaultProtectedGetFn;
  // Goes to whichever class initialize() is working on, so fields must be declared from within
  // that class's init().
  AbstractClassRep::sg_tempFieldList.push_back(f);
}

namespace {
// "<group name with blanks as underscores><suffix>", interned.
StringTableEntry groupFieldName(const char* groupName, const char* suffix)
{
  size_t len = std::strlen(groupName);
  size_t suffixLen = std::strlen(suffix);
  // Room for both parts and the terminator, which the memcpy below brings along with the suffix.
  // "Net Flags" with "_begingroup" takes 9 + 11 + 1 = 21 bytes and becomes "Net_Flags_begingroup".
  char* buf = new char[len + suffixLen + 1];
  for (size_t i = 0; i < len; i++) buf[i] = groupName[i] == ' ' ? '_' : groupName[i];
  std::memcpy(buf + len, suffix, suffixLen + 1);
  StringTableEntry name = StringTable::insert(buf);
  delete[] buf;
  return name;
}
} // namespace

// Group marks sit in the same list as the fields, and a group is simply what lies between its two
// marks, so the order of declaration matters. A mark holds no data, hence the element count of 0.
void ConsoleObject::addGroup(const char* groupName, const char* groupDocs)
{
  AbstractClassRep::Field f;
  f.pFieldname = groupFieldName(groupName, "_begingroup");
  f.pGroupname = StringTable::insert(groupName);
  f.pFieldDocs = groupDocs ? StringTable::insert(groupDocs) : nullptr;
  f.type = AbstractClassRep::StartGroupFieldType;
  f.elementCount = 0;
  AbstractClassRep::sg_tempFieldList.push_back(f);
}

// Nothing here checks that a matching addGroup() came before; the caller has to pair them and use
// the same name.
void ConsoleObject::endGroup(const char* groupName)
{
  AbstractClassRep::Field f;
  f.pFieldname = groupFieldName(groupName, "_endgroup");
  f.pGroupname = StringTable::insert(groupName);
  f.type = AbstractClassRep::EndGroupFieldType;
  f.elementCount = 0;
  AbstractClassRep::sg_tempFieldList.push_back(f);
}

// Keeps the name known to findField() although no offset or storage goes with it; the type tells
// such an entry from a real field.
void ConsoleObject::addDeprecatedField(const char* fieldName)
{
  AbstractClassRep::Field f;
  f.pFieldname = StringTable::insert(fieldName);
  f.type = AbstractClassRep::DeprecatedFieldType;
  f.elementCount = 0;
  AbstractClassRep::sg_tempFieldList.push_back(f);
}

// ---- Script access ---------------------------------------------------------------------------------------------

ConsoleFunction(enumerateConsoleClasses, const char*, 1, 2, "enumerateConsoleClasses(<\"base class\">);")
{
  // A null base means that all classes are listed; a base name that is given but unknown yields an
  // empty string instead.
  AbstractClassRep* base = nullptr;
  if (argc > 1) {
    base = AbstractClassRep::findClassRep(argv[1]);
    if (!base) return "";
  }

  Vector<AbstractClassRep*> classes;
  U32 total = 0;
  for (AbstractClassRep* walk = AbstractClassRep::getClassList(); walk; walk = walk->getNextClass()) {
    // The base class itself is listed too, as isSubclassOf() accepts a class as its own base.
    if (base && !AbstractClassRep::isSubclassOf(walk, base)) continue;
    classes.push_back(walk);
    // One extra byte per name for a separator.
    total += U32(std::strlen(walk->getClassName())) + 1;
  }
  if (!classes.size()) return "";
  // Sorted by class type first, so the names are alphabetical only within one type.
  std::sort(classes.begin(), classes.end(), classIdLess);

  // Separators stand only between names, so one byte is left over: "A" and "Bc" give a total of 5
  // and a buffer of 6, while the text with its tab and terminator takes 5.
  char* ret = Con::getReturnBuffer(total + 1);
  char* out = ret;
  for (U32 i = 0; i < classes.size(); i++) {
    if (i) *out++ = '\t';
    size_t len = std::strlen(classes[i]->getClassName());
    std::memcpy(out, classes[i]->getClassName(), len);
    out += len;
  }
  *out = 0;
  return ret;
}
