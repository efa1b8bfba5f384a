// The console's self-documentation: dumpConsoleFunctions and dumpConsoleClasses print the script-visible
// interface of the running program as header-style class declarations with documentation comments, one console
// line each, for a documentation generator to read from the console log.
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

/// Opening and closing a group of entries alternate, across every namespace printed.
bool gGroupOpen = false;

// Gives the text printed as the method's return type. Script functions carry no declared type, so
// they show as "Script". printNamespaceEntries lets only the six types named here through, so the
// empty default does not reach the output.
const char* returnTypeName(S32 type)
{
  switch (type) {
  case Namespace::Entry::ScriptFunctionType: return "Script";
  case Namespace::Entry::StringCallbackType: return "string";
  case Namespace::Entry::IntCallbackType: return "int";
  case Namespace::Entry::FloatCallbackType: return "float";
  case Namespace::Entry::VoidCallbackType: return "void";
  case Namespace::Entry::BoolCallbackType: return "bool";
  default: return "";
  }
}

// Opens a class block that printClassFooter must close. A null className gives the "namespace
// Global" header, a null usage leaves out the documentation block, and a null parentName leaves
// out the base class.
void printClassHeader(const char* usage, const char* className, const char* parentName, bool stub)
{
  if (stub) {
    Con::printf("/// Stub class");
    Con::printf("/// ");
    Con::printf("/// @note This is a stub class to ensure a proper class hierarchy. No ");
    Con::printf("///       information was available for this class.");
  }

  if (usage) {
    Con::printf("/*!");
    // Field paragraphs are printed as members further down, not here.
    bool inField = false;
    const char* line = usage;
    while (line) {
      const char* end = std::strchr(line, '\n');
      const std::string text = end ? std::string(line, size_t(end - line)) : std::string(line);
      // A tag line starts a skipped paragraph, which runs on over the following lines until one
      // carries another tag. "Doc\n@field int x Size\nin metres\n@note b" prints only "Doc" and
      // "@note b"; printScriptMembers picks up the middle two lines.
      if (text.find("@field") != std::string::npos || text.find("\\field") != std::string::npos)
        inField = true;
      else {
        if (inField && (text.find('@') != std::string::npos || text.find('\\') != std::string::npos))
          inField = false;
        // The text goes through "%s" because documentation may hold percent signs, which must not
        // be read as format directives.
        if (!inField)
          Con::printf("%s", text.c_str());
      }
      line = end ? end + 1 : nullptr;
    }
    Con::printf(" */");
  }

  if (className && parentName)
    Con::printf("class  %s : public %s {", className, parentName);
  else if (className)
    Con::printf("class  %s {", className);
  else
    Con::printf("namespace Global {");
  if (className)
    Con::printf("  public:");
}

void printClassFooter()
{
  Con::printf("};");
  Con::printf("%s", "");
}

void printClassMethod(bool isVirtual, const char* returnType, const char* name, const std::string& arguments,
                      const std::string& doc)
{
  // A usage written like a declaration, "foo(int a);", leaves ";" as its documentation after
  // splitUsage. That says nothing, so no comment block is printed for it.
  if (!doc.empty() && doc[0] != ';')
    Con::printf("   /*! %s */", doc.c_str());
  Con::printf("   %s%s %s(%s) {}", isVirtual ? "virtual " : "", returnType, name, arguments.c_str());
}

void printGroupStart(const char* groupName, const char* usage)
{
  Con::printf("%s", "");
  Con::printf("   /*! @name %s", groupName ? groupName : "");
  if (usage) {
    Con::printf("   ");
    Con::printf("   %s", usage);
  }
  Con::printf("   @{ */");
}

void printGroupEnd()
{
  Con::printf("   /// @}");
  Con::printf("%s", "");
}

// A null doc still gives a comment block, only an empty one, so the member keeps the same shape
// for the reader of the log.
void printClassMember(bool deprecated, const char* type, const char* name, const char* doc)
{
  Con::printf("   /*!");
  if (doc) {
    Con::printf("   %s", doc);
    Con::printf("   ");
  }
  if (deprecated)
    Con::printf("   @deprecated This member is deprecated, which means that its value is always undefined.");
  Con::printf("    */");
  Con::printf("   %s %s;", type, name);
}

/// Splits a usage text into the argument list and the documentation that follows it.
void splitUsage(const char* name, const char* usage, std::string& arguments, std::string& doc)
{
  const char* text = usage ? usage : "";
  while (*text == ' ' || *text == '\t')
    text++;
  arguments.clear();
  // Until an argument list is recognised, the whole text counts as documentation and the arguments
  // stay empty. The early returns below rely on this.
  doc = text;

  const char* open = std::strchr(text, '(');
  const char* close = std::strchr(text, ')');
  // A text that starts with "(" has its list first: "(int a) Adds a" gives arguments "int a" and
  // documentation " Adds a". Without a ")" the defaults above stand.
  if (*text == '(') {
    if (close) {
      arguments.assign(text + 1, size_t(close - text - 1));
      doc = close + 1;
    }
    return;
  }
  if (!open || !close || close < open)
    return;
  const char* dot = std::strchr(text, '.');
  const char* own = name && *name ? std::strstr(text, name) : nullptr;
  // Parentheses further into the text are an argument list only if a dot or the function's own
  // name comes before them. For a function foo, "obj.foo(int a) Adds" gives "int a", while "Adds a
  // number (slow)" stays documentation as a whole.
  if ((dot && dot < open) || (own && own < open)) {
    arguments.assign(open + 1, size_t(close - open - 1));
    doc = close + 1;
  }
}

void printNamespaceEntries(Namespace* ns, bool dumpScript, bool dumpEngine)
{
  for (Namespace::Entry* entry = ns->mEntryList; entry; entry = entry->mNext) {
    const S32 type = entry->mType;
    // Opening and closing markers have the same entry type, so gGroupOpen alone decides which one
    // this is. When engine entries are left out, the marker is skipped without flipping the flag,
    // since nothing was printed that would need closing.
    if (type == Namespace::Entry::GroupMarker) {
      if (!dumpEngine)
        continue;
      if (!gGroupOpen)
        printGroupStart(entry->cb.mGroupName, entry->mUsage);
      else
        printGroupEnd();
      gGroupOpen = !gGroupOpen;
      continue;
    }
    const bool script = type == Namespace::Entry::ScriptFunctionType;
    // The range test relies on the native callback types being contiguous in the enum, with the
    // string type first and the bool type last.
    const bool native = type >= Namespace::Entry::StringCallbackType && type <= Namespace::Entry::BoolCallbackType;
    if ((script && !dumpScript) || (!script && !dumpEngine))
      continue;
    if (!script && !native) {
      Con::printf("   // got an unknown thing?? %d", type);
      continue;
    }
    std::string arguments, doc;
    splitUsage(entry->mFunctionName, entry->mUsage, arguments, doc);
    printClassMethod(true, returnTypeName(type), entry->mFunctionName, arguments, doc);
  }
}

// Tells whether the namespace itself holds a script function (script true) or a native one (script
// false). Group markers count as neither, and parents are not searched.
bool hasEntryOf(Namespace* ns, bool script)
{
  for (Namespace::Entry* entry = ns->mEntryList; entry; entry = entry->mNext) {
    if (script && entry->mType == Namespace::Entry::ScriptFunctionType)
      return true;
    if (!script && entry->mType >= Namespace::Entry::StringCallbackType &&
        entry->mType <= Namespace::Entry::BoolCallbackType)
      return true;
  }
  return false;
}

/// The nearest ancestor that is no package's.
Namespace* parentOf(Namespace* ns)
{
  Namespace* parent = ns->mParent;
  // Package namespaces get no class block of their own from dumpClasses, so a header must name the
  // first ancestor beyond them.
  while (parent && parent->mPackage)
    parent = parent->mParent;
  return parent;
}

/// The members a class's documentation declares with "@field" (or "\field") tags: "@field type name doc".
void printScriptMembers(const char* usage)
{
  if (!usage)
    return;
  const char* p = usage;
  while (true) {
    const char* at = std::strstr(p, "@field");
    const char* backslash = std::strstr(p, "\\field");
    // Takes whichever spelling of the tag comes first, so that fields are printed in the order
    // they are documented.
    const char* tag = !at ? backslash : !backslash ? at : (at < backslash ? at : backslash);
    if (!tag)
      return;
    // Both spellings, "@field" and "\field", are six characters long.
    p = tag + 6;
    // The declaration: the two words after the tag.
    const char* start = p;
    if (*start == ' ')
      start++;
    const char* q = start;
    int blanks = 0;
    bool ended = false;
    while (*q) {
      if (*q == '\n') {
        ended = true;
        break;
      }
      // The second blank ends the declaration. "@field int count Number of items" gives the
      // declaration "int count" and the documentation "Number of items".
      if (*q == ' ' && ++blanks == 2)
        break;
      q++;
    }
    // A line or text that ends before the second blank has no documentation part, and the tag is
    // dropped: "@field int count" alone prints nothing. The search resumes from where the scan
    // stopped.
    if (ended || !*q) {
      p = q;
      continue;
    }
    std::string declaration(start, size_t(q - start));
    if (declaration.size() > 255)
      declaration.resize(255);
    const char* docStart = q + 1;
    const char* docEnd = docStart;
    // The documentation may run over several lines and ends at the next tag character of either
    // kind.
    while (*docEnd && *docEnd != '@' && *docEnd != '\\')
      docEnd++;
    std::string doc(docStart, size_t(docEnd - docStart));
    if (doc.size() > 1023)
      doc.resize(1023);
    Con::printf("   /*!");
    Con::printf("   %s", doc.c_str());
    Con::printf("    */");
    Con::printf("   %s;", declaration.c_str());
    // Resuming on the tag character itself, not after it, lets the next round find a field that
    // follows directly.
    p = docEnd;
  }
}

void dumpFunctions(bool dumpScript, bool dumpEngine)
{
  printClassHeader(nullptr, nullptr, nullptr, false);
  // Entries of each namespace on the parent chain go into the one Global block. A name present in
  // two of them is printed twice.
  for (Namespace* ns = Namespace::global(); ns; ns = ns->mParent)
    printNamespaceEntries(ns, dumpScript, dumpEngine);
  printClassFooter();
}

void dumpClasses(bool dumpScript, bool dumpEngine)
{
  Namespace::trashCache();

  // Every namespace after its ancestors; package namespaces are left out.
  std::vector<Namespace*> ordered;
  std::unordered_set<Namespace*> visited;
  for (Namespace* ns = Namespace::first(); ns; ns = ns->mNext) {
    std::vector<Namespace*> chain;
    // Walks up to the first namespace already listed, whose ancestors were listed with it, then
    // appends the chain in reverse. If C derives from B and B from A, meeting C first appends A,
    // B, C; B and A later add nothing. Packages are stepped over, but the walk continues through
    // them.
    for (Namespace* walk = ns; walk; walk = walk->mParent) {
      if (walk->mPackage)
        continue;
      if (!visited.insert(walk).second)
        break;
      chain.push_back(walk);
    }
    ordered.insert(ordered.end(), chain.rbegin(), chain.rend());
  }

  for (Namespace* ns : ordered) {
    // A null name would make printClassHeader open a Global block instead of a class.
    if (!ns->mName)
      continue;
    // With one kind switched off, a class needs an entry of the other kind to be printed. Fields
    // do not count: a class with fields but no native methods is left out when script is off.
    if (!dumpScript && !hasEntryOf(ns, false))
      continue;
    if (!dumpEngine && !hasEntryOf(ns, true))
      continue;
    Namespace* parent = parentOf(ns);
    if (ns->mEntryList || ns->mClassRep) {
      printClassHeader(ns->mUsage, ns->mName, parent ? parent->mName : nullptr, false);
      printNamespaceEntries(ns, dumpScript, dumpEngine);
      if (dumpEngine && ns->mClassRep) {
        const AbstractClassRep::FieldList& fields = ns->mClassRep->getFieldList();
        for (U32 i = 0; i < fields.size(); i++) {
          const AbstractClassRep::Field& field = fields[i];
          // Field groups have distinct start and end types, so they are printed directly and leave
          // gGroupOpen alone.
          if (field.type == AbstractClassRep::StartGroupFieldType) {
            printGroupStart(field.pGroupname, field.pFieldDocs);
          } else if (field.type == AbstractClassRep::EndGroupFieldType) {
            printGroupEnd();
          } else {
            const bool deprecated = field.type == AbstractClassRep::DeprecatedFieldType;
            // A deprecated field's type value is only a marker, so it is not looked up in the type
            // table. A type the table does not know prints as "<unknown>".
            ConsoleBaseType* type = deprecated ? nullptr : ConsoleBaseType::getType(field.type);
            const char* typeName = deprecated ? "deprecated" : type ? type->getTypeClassName() : "<unknown>";
            printClassMember(deprecated, typeName, field.pFieldname, field.pFieldDocs);
          }
        }
      }
      if (dumpScript)
        printScriptMembers(ns->mUsage);
      printClassFooter();
    } else if (parent) {
      // A namespace with neither entries nor a class record is printed as a stub to keep the
      // inheritance chain complete. Having no entries, it passes the filters above only when both
      // flags are set.
      printClassHeader(nullptr, ns->mName, parent->mName, true);
      printClassFooter();
    }
  }
}

// An omitted flag counts as true. Indices start at 1 because argv[0] is the function name:
// dumpConsoleFunctions(false) turns script functions off and leaves engine functions on.
bool flagArgument(S32 argc, const char** argv, S32 index)
{
  return argc > index ? Con::parseBool(argv[index]) : true;
}

} // namespace

ConsoleFunctionGroupBegin(ConsoleDoc,
                          "Console self-documentation functions. These print the script interface as header-style "
                          "text, for a documentation generator to read from the console log.");

// The argument limits count the function name, so 1 to 3 means zero to two flags.
ConsoleFunction(dumpConsoleFunctions, void, 1, 3,
                "(bool dumpScript = true, bool dumpEngine = true) Dumps all declared console functions to the "
                "console.\n@param dumpScript Specifies whether or not functions defined in script should be "
                "dumped.\n@param dumpEngine Specifies whether or not functions defined in the engine should be "
                "dumped.\n@return No return value")
{
  dumpFunctions(flagArgument(argc, argv, 1), flagArgument(argc, argv, 2));
}

ConsoleFunction(dumpConsoleClasses, void, 1, 3,
                "(bool dumpScript = true, bool dumpEngine = true) Dumps all declared console classes to the "
                "console.\n@param dumpScript Specifies whether or not classes defined in script should be dumped.\n"
                "@param dumpEngine Specifies whether or not classes defined in the engine should be dumped.\n@return "
                "No return value")
{
  dumpClasses(flagArgument(argc, argv, 1), flagArgument(argc, argv, 2));
}

// This marker must stay paired with the one that opens the group: markers are told apart by
// alternation, so a lone one would swap opening and closing for those printed after it.
ConsoleFunctionGroupEnd(ConsoleDoc);
