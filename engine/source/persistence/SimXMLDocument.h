// SimXMLDocument: a script object holding one XML document and a stack of elements that its methods navigate
// and edit. The stack's top is "the current element"; an entry may be null after a failed step to a sibling.
// Documents load from files and save under the user's preferences path.
#pragma once

#include "console/simBase.h"
#include "persistence/xmlDocumentIO.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlAttribute;
class TiXmlNode;

class SimXMLDocument : public SimObject
{
  typedef SimObject Parent;

public:
  SimXMLDocument();
  ~SimXMLDocument() override;
  DECLARE_CONOBJECT(SimXMLDocument);

  bool onAdd() override;
  void onRemove() override;

  /// Clears the nodes, the element stack and the current attribute; the error stays.
  void reset();
  bool loadFile(const char* fileName);
  bool saveFile(const char* fileName);
  /// Resets, then parses the text.
  void parse(const char* text);

  /// The error text; "No document" without a document, "" without an error.
  const char* getErrorDesc() const;
  void clearError();

  bool pushFirstChildElement(const char* name);
  bool pushChildElement(S32 index);
  bool nextSiblingElement(const char* name);
  const char* elementValue();
  void popElement();

  const char* attribute(const char* name);
  bool attributeExists(const char* name);
  const char* firstAttribute();
  const char* lastAttribute();
  const char* nextAttribute();
  const char* prevAttribute();
  void setAttribute(const char* name, const char* value);
  /// Writes an object's single-valued persistent fields as "Property" children of the current element.
  void setObjectAttributes(const char* objectName);

  void pushNewElement(const char* name);
  void addNewElement(const char* name);
  void addHeader();
  void addComment(const char* comment);
  const char* readComment(S32 index);
  void addText(const char* text);
  const char* getText();
  void removeText();
  void addData(const char* text);
  const char* getData();

  TiXmlDocument* getDocument() const { return mDocument; }

private:
  /// The current element, or null (empty stack or a null top).
  TiXmlElement* current() const;
  /// The node new elements go below: the current element, or the document when the stack is empty; null when
  /// the top is null.
  TiXmlNode* parentForChildren() const;
  /// Whether one more element may be pushed.
  bool mayGoDeeper() const;
  /// Whether the text is a name the XML library reads back (a letter or "_" first, then letters, digits and
  /// "_-.:"; bytes of multi-byte characters count as letters); prints an error naming `what` when it is not.
  static bool isXmlName(const char* name, const char* what);

  TiXmlDocument* mDocument = nullptr;
  Vector<TiXmlElement*> mStack;
  TiXmlAttribute* mCurrentAttribute = nullptr;
  XmlDocumentIO::Error mError;
};
