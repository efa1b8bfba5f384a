// Writes the script reference of the engine from its own tables: every console function with its usage text,
// every class with its parent, fields (type, element count, enum values, documentation) and methods.
//     vorant_reference <output folder>
// writes <output folder>/functions.md and <output folder>/classes.md. tools/make-reference.sh runs it into
// docs/reference; the test docs.referenceUpToDate regenerates into a scratch folder and compares.
//     vorant_reference --interface <file>
// writes the same tables as a script that the interface sweep (tools/run-sweep-test.sh) runs: one line per
// function, class, method and field, in a stable order.
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <strings.h>

namespace {

const char* const kGeneratedNote =
  "Generated from the engine itself by `tools/make-reference.sh`; do not edit by hand.";

bool lessNoCase(const std::string& a, const std::string& b)
{
  const int order = strcasecmp(a.c_str(), b.c_str());
  return order != 0 ? order < 0 : a < b;
}

/// Text for running prose: line breaks joined, Markdown's active characters escaped.
std::string inlineText(const char* text)
{
  std::string out;
  if (!text)
    return out;
  bool blank = false;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank)
      out += ' ';
    blank = false;
    if (std::strchr("\\`*_[]<>|#", c))
      out += '\\';
    out += c;
  }
  return out;
}

/// A usage text as a block that Markdown shows as it is.
void writeUsageBlock(std::ostream& out, const char* usage)
{
  std::string text = usage ? usage : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  size_t start = text.find_first_not_of(" \n");
  if (start == std::string::npos)
    return;
  text.erase(0, start);
  // A fence inside the text would end the block early.
  for (size_t at = text.find("```"); at != std::string::npos; at = text.find("```", at))
    text.replace(at, 3, "'''");
  out << "```text\n" << text << "\n```\n\n";
}

const char* returnTypeName(S32 type)
{
  switch (type) {
  case Namespace::Entry::StringCallbackType: return "string";
  case Namespace::Entry::IntCallbackType: return "int";
  case Namespace::Entry::FloatCallbackType: return "float";
  case Namespace::Entry::VoidCallbackType: return "void";
  case Namespace::Entry::BoolCallbackType: return "bool";
  default: return "";
  }
}

bool isNative(const Namespace::Entry* entry)
{
  return entry->mType >= Namespace::Entry::StringCallbackType && entry->mType <= Namespace::Entry::BoolCallbackType;
}

/// "takes 1 to 3 arguments" with the counts a script writes: the function name (and, for methods, the object)
/// that the engine counts are left out.
std::string argumentCount(const Namespace::Entry* entry, S32 hidden)
{
  const S32 least = std::max(0, entry->mMinArgs - hidden);
  const S32 most = entry->mMaxArgs - hidden;
  if (entry->mMaxArgs == 0)
    return least == 0 ? "any number of arguments" : "at least " + std::to_string(least) + " argument" +
                                                       (least == 1 ? "" : "s");
  if (most <= 0)
    return "no arguments";
  if (least == most)
    return std::to_string(most) + " argument" + (most == 1 ? "" : "s");
  return std::to_string(least) + " to " + std::to_string(most) + " arguments";
}

void writeEntry(std::ostream& out, const char* heading, const std::string& name, const Namespace::Entry* entry,
                S32 hidden)
{
  out << heading << " " << inlineText(name.c_str()) << "\n\n";
  out << "Returns " << returnTypeName(entry->mType) << "; takes " << argumentCount(entry, hidden)
      << (entry->mToolOnly ? "; tools only (refused in this build)" : "") << ".\n\n";
  writeUsageBlock(out, entry->mUsage);
}

// ---- functions ---------------------------------------------------------------------------------------------

struct FunctionGroup
{
  std::string name;
  const char* usage = nullptr;
  std::vector<const Namespace::Entry*> entries;
};

void writeFunctions(std::ostream& out)
{
  // The entry list holds the group markers around their group's functions: a marker opens a group and the next
  // marker of the same name closes it, whichever way round the list runs.
  std::map<std::string, FunctionGroup, bool (*)(const std::string&, const std::string&)> groups(lessNoCase);
  FunctionGroup ungrouped;
  FunctionGroup* open = nullptr;
  std::string openName;
  for (Namespace::Entry* entry = Namespace::global()->mEntryList; entry; entry = entry->mNext) {
    if (entry->mType == Namespace::Entry::GroupMarker) {
      const std::string name = entry->cb.mGroupName ? entry->cb.mGroupName : "";
      if (open && name == openName) {
        open = nullptr;
        continue;
      }
      open = &groups[name];
      open->name = openName = name;
      if (entry->mUsage && !open->usage)
        open->usage = entry->mUsage;
      continue;
    }
    if (!isNative(entry) || entry->mPackage)
      continue;
    (open ? open : &ungrouped)->entries.push_back(entry);
  }

  size_t count = ungrouped.entries.size();
  for (auto& [name, group] : groups)
    count += group.entries.size();
  out << "# Console functions\n\n" << kGeneratedNote << "\n\n";
  out << "The " << count << " global functions the engine offers to scripts, in groups. \"Takes\" counts the "
      << "arguments a script passes; the usage text is the engine's own.\n\n";

  auto byName = [](const Namespace::Entry* a, const Namespace::Entry* b) {
    return lessNoCase(a->mFunctionName, b->mFunctionName);
  };
  auto anchor = [](const std::string& name) {
    std::string out;
    for (char c : name)
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
        out += char(std::tolower(static_cast<unsigned char>(c)));
      else if (c == ' ')
        out += '-';
    return out;
  };
  ungrouped.name = "Other functions";
  std::vector<FunctionGroup*> ordered;
  for (auto& [name, group] : groups)
    if (!group.entries.empty())
      ordered.push_back(&group);
  if (!ungrouped.entries.empty())
    ordered.push_back(&ungrouped);

  out << "## Groups\n\n";
  for (FunctionGroup* group : ordered)
    out << "- [" << inlineText(group->name.c_str()) << "](#" << anchor(group->name) << ") ("
        << group->entries.size() << ")\n";
  out << "\n";
  for (FunctionGroup* group : ordered) {
    std::sort(group->entries.begin(), group->entries.end(), byName);
    out << "## " << inlineText(group->name.c_str()) << "\n\n";
    if (group->usage)
      out << inlineText(group->usage) << "\n\n";
    for (const Namespace::Entry* entry : group->entries)
      writeEntry(out, "###", entry->mFunctionName, entry, 1);
  }
}

// ---- classes -----------------------------------------------------------------------------------------------

/// The nearest ancestor that is no package's.
Namespace* parentOf(Namespace* ns)
{
  Namespace* parent = ns->mParent;
  while (parent && parent->mPackage)
    parent = parent->mParent;
  return parent;
}

/// The fields a class adds to those of its parent, in declaration order, inside their groups; a group whose
/// fields all come from the parent is left out.
void writeFields(std::ostream& out, const AbstractClassRep* rep)
{
  std::vector<std::string> inherited;
  if (const AbstractClassRep* parent = rep->getParentClass())
    for (U32 i = 0; i < parent->getFieldList().size(); i++)
      if (const char* name = parent->getFieldList()[i].pFieldname)
        inherited.push_back(name);
  auto isInherited = [&](const char* name) {
    return name && std::find(inherited.begin(), inherited.end(), name) != inherited.end();
  };

  const AbstractClassRep::FieldList& fields = rep->getFieldList();
  std::string text, group;
  bool inGroup = false;
  for (U32 i = 0; i < fields.size(); i++) {
    const AbstractClassRep::Field& field = fields[i];
    if (field.type == AbstractClassRep::StartGroupFieldType) {
      group = "- " + inlineText(field.pGroupname) + ":";
      if (field.pFieldDocs && *field.pFieldDocs)
        group += " " + inlineText(field.pFieldDocs);
      group += "\n";
      inGroup = true;
      continue;
    }
    if (field.type == AbstractClassRep::EndGroupFieldType) {
      group.clear();
      inGroup = false;
      continue;
    }
    if (isInherited(field.pFieldname))
      continue;
    text += group;
    group.clear();
    const char* name = field.declaredName ? field.declaredName : field.pFieldname;
    text += std::string(inGroup ? "  " : "") + "- `" + (name ? name : "") + "`";
    if (field.type == AbstractClassRep::DeprecatedFieldType) {
      text += " (deprecated: always empty)\n";
      continue;
    }
    ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
    text += std::string(" (") + (type ? type->getTypeClassName() : "unknown type");
    if (field.elementCount > 1)
      text += ", " + std::to_string(field.elementCount) + " elements";
    text += ")";
    const bool documented = field.pFieldDocs && *field.pFieldDocs;
    if (documented)
      text += ": " + inlineText(field.pFieldDocs);
    if (field.table && field.table->size > 0) {
      text += documented ? " Values:" : ": one of";
      for (S32 v = 0; v < field.table->size; v++)
        text += std::string(v ? ", `" : " `") + (field.table->table[v].label ? field.table->table[v].label : "") + "`";
      text += ".";
    }
    text += "\n";
  }
  if (text.empty())
    return;
  out << (rep->getParentClass() ? "Fields (besides those of the parent classes):" : "Fields:") << "\n\n" << text << "\n";
}

// The native functions or methods a namespace defines itself (none of a package's), by name.
std::vector<const Namespace::Entry*> nativeEntries(Namespace* ns)
{
  std::vector<const Namespace::Entry*> entries;
  for (Namespace::Entry* entry = ns->mEntryList; entry; entry = entry->mNext)
    if (isNative(entry) && !entry->mPackage)
      entries.push_back(entry);
  std::sort(entries.begin(), entries.end(), [](const Namespace::Entry* a, const Namespace::Entry* b) {
    return lessNoCase(a->mFunctionName, b->mFunctionName);
  });
  return entries;
}

// Every named namespace that is no package's and has an engine class or engine methods, by name.
std::vector<Namespace*> engineClasses()
{
  std::vector<Namespace*> classes;
  for (Namespace* ns = Namespace::first(); ns; ns = ns->mNext) {
    if (!ns->mName || ns->mPackage || ns == Namespace::global())
      continue;
    bool methods = false;
    for (Namespace::Entry* entry = ns->mEntryList; entry && !methods; entry = entry->mNext)
      methods = isNative(entry);
    if (ns->mClassRep || methods)
      classes.push_back(ns);
  }
  std::sort(classes.begin(), classes.end(), [](Namespace* a, Namespace* b) { return lessNoCase(a->mName, b->mName); });
  return classes;
}

void writeClasses(std::ostream& out)
{
  const std::vector<Namespace*> classes = engineClasses();

  out << "# Classes\n\n" << kGeneratedNote << "\n\n";
  out << "The " << classes.size() << " classes and method namespaces of the engine, by name: each with the class "
      << "it derives from, its fields (type, element count, the values an enumerated field takes) and its methods. "
      << "A method's \"takes\" counts the arguments after the object.\n\n";
  out << "## Index\n\n";
  for (size_t i = 0; i < classes.size(); i++)
    out << (i ? ", " : "") << "[" << classes[i]->mName << "](#" << [](std::string name) {
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      return name;
    }(classes[i]->mName) << ")";
  out << "\n\n";

  for (Namespace* ns : classes) {
    out << "## " << ns->mName << "\n\n";
    const char* parent = nullptr;
    if (ns->mClassRep && ns->mClassRep->getParentClass())
      parent = ns->mClassRep->getParentClass()->getClassName();
    else if (Namespace* p = parentOf(ns); p && p->mName)
      parent = p->mName;
    if (parent)
      out << "Derives from [" << parent << "](#" << [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return name;
      }(parent) << ").\n\n";
    if (ns->mUsage && *ns->mUsage)
      out << inlineText(ns->mUsage) << "\n\n";
    if (ns->mClassRep)
      writeFields(out, ns->mClassRep);
    const std::vector<const Namespace::Entry*> methods = nativeEntries(ns);
    if (!methods.empty())
      out << "Methods:\n\n";
    for (const Namespace::Entry* entry : methods)
      writeEntry(out, "###", std::string(ns->mName) + "::" + entry->mFunctionName, entry, 2);
  }
}

// ---- the interface list of the sweep -----------------------------------------------------------------------

/// A name as a quoted script string (names hold no quotes or backslashes, but they are escaped all the same).
std::string scriptString(const char* text)
{
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"' || *p == '\\')
      out += '\\';
    out += *p;
  }
  return out + "\"";
}

/// Argument counts as a script passes them: -1 for "any number".
void writeCounts(std::ostream& out, const Namespace::Entry* entry, S32 hidden)
{
  out << std::max(0, entry->mMinArgs - hidden) << ", " << (entry->mMaxArgs == 0 ? -1 : entry->mMaxArgs - hidden);
}

/// sweepFunction(name, least, most); sweepClass(name, parent); sweepMethod(class, name, least, most);
/// sweepField(class, name, type, elements): every native function, every class (and every namespace that holds
/// native methods) with its own methods and the fields it adds to its parent's, sorted by name.
void writeInterface(std::ostream& out)
{
  out << "// The engine's script interface, listed by vorant_reference --interface.\n";
  const std::vector<const Namespace::Entry*> functions = nativeEntries(Namespace::global());
  for (const Namespace::Entry* entry : functions) {
    out << "sweepFunction(" << scriptString(entry->mFunctionName) << ", ";
    writeCounts(out, entry, 1);
    out << ");\n";
  }

  const std::vector<Namespace*> classes = engineClasses();
  for (Namespace* ns : classes) {
    const char* parent = "";
    if (ns->mClassRep && ns->mClassRep->getParentClass())
      parent = ns->mClassRep->getParentClass()->getClassName();
    else if (Namespace* p = parentOf(ns); p && p->mName)
      parent = p->mName;
    out << "sweepClass(" << scriptString(ns->mName) << ", " << scriptString(parent) << ", "
        << (ns->mClassRep ? 1 : 0) << ");\n";
    const std::vector<const Namespace::Entry*> methods = nativeEntries(ns);
    for (const Namespace::Entry* entry : methods) {
      out << "sweepMethod(" << scriptString(ns->mName) << ", " << scriptString(entry->mFunctionName) << ", ";
      writeCounts(out, entry, 2);
      out << ");\n";
    }
    if (!ns->mClassRep)
      continue;
    const AbstractClassRep* rep = ns->mClassRep;
    std::vector<std::string> inherited;
    if (const AbstractClassRep* up = rep->getParentClass())
      for (U32 i = 0; i < up->getFieldList().size(); i++)
        if (const char* name = up->getFieldList()[i].pFieldname)
          inherited.push_back(name);
    const AbstractClassRep::FieldList& fields = rep->getFieldList();
    for (U32 i = 0; i < fields.size(); i++) {
      const AbstractClassRep::Field& field = fields[i];
      if (field.type == AbstractClassRep::StartGroupFieldType || field.type == AbstractClassRep::EndGroupFieldType ||
          field.type == AbstractClassRep::DeprecatedFieldType || !field.pFieldname)
        continue;
      if (std::find(inherited.begin(), inherited.end(), field.pFieldname) != inherited.end())
        continue;
      ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
      out << "sweepField(" << scriptString(ns->mName) << ", " << scriptString(field.pFieldname) << ", "
          << scriptString(type ? type->getTypeClassName() : "") << ", " << field.elementCount << ");\n";
    }
  }
}

bool writeFile(const std::string& path, void (*write)(std::ostream&))
{
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "vorant_reference: cannot write %s\n", path.c_str());
    return false;
  }
  write(out);
  out.close();
  if (!out) {
    std::fprintf(stderr, "vorant_reference: writing %s failed\n", path.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  const bool interface = argc == 3 && std::strcmp(argv[1], "--interface") == 0;
  if (argc != 2 && !interface) {
    std::fprintf(stderr, "usage: vorant_reference <output folder> | --interface <file>\n");
    return 2;
  }
  Con::init();
  Con::setStdoutEcho(false);
  if (interface)
    return writeFile(argv[2], writeInterface) ? 0 : 1;
  const std::string folder = argv[1];
  const bool ok = writeFile(folder + "/functions.md", writeFunctions) && writeFile(folder + "/classes.md", writeClasses);
  return ok ? 0 : 1;
}
