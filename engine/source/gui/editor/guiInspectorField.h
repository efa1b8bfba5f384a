// One row of the object inspector: the field's name drawn right-aligned in the left half and, in the right half,
// an edit control bound to one persistent field (or one element of an array field) of the inspected object.
// Writes go through the object's inspect-apply hooks, so an awake GUI editor hears of changes to its controls.
// Rows for particular console types derive from this one and build other edit controls.
#pragma once

#include "console/consoleObject.h"
#include "gui/core/guiControl.h"

#include <string>

class GuiInspectorGroup;

class GuiInspectorField : public GuiControl
{
  typedef GuiControl Parent;

public:
  /// The share of a row's width, in percent, that the caption column takes.
  static constexpr S32 CaptionColumnPercent = 50;

  GuiInspectorField();
  GuiInspectorField(GuiInspectorGroup* parent, SimObject* target, const AbstractClassRep::Field* field);
  ~GuiInspectorField() override;

  DECLARE_CONOBJECT(GuiInspectorField);

  // ---- GuiControl ----
  bool onAdd() override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  // ---- own ----
  virtual void setTarget(SimObject* object);
  virtual void setParentGroup(GuiInspectorGroup* group);
  /// The field record and, for one element of an array field, the element's index as text.
  virtual void setField(const AbstractClassRep::Field* field, const char* arrayIndex);
  /// Builds the edit control (registered, not yet added), or null.
  virtual GuiControl* constructEditControl();
  /// Shows a value in the edit control.
  virtual void setValue(const char* text);
  /// The field name with the element index appended; the empty string without a field.
  virtual const char* getFieldName();
  /// Writes the value into the inspected object.
  virtual void setData(const char* text);
  /// The field's current value in the inspected object; the empty string without field or object.
  virtual const char* getData();

  SimObject* getTarget() const { return mTarget; }
  GuiInspectorGroup* getParentGroup() const { return mParent; }
  GuiControl* getEditControl() const { return mEdit; }
  StringTableEntry getCaption() const { return mCaption; }
  /// The caption column's width for a row this wide.
  static S32 captionWidth(S32 rowWidth) { return S32((S64(rowWidth) * CaptionColumnPercent) / 100); }

protected:
  /// Names the edit control "IE_<class>_<target id>_<caption>_Field" and registers it; a control that does not
  /// register is deleted and false is returned.
  bool registerEditControl(GuiControl* edit);
  /// The edit control's place: right of the caption column, one pixel in.
  void placeEditControl();
  /// "<id>.apply(<id>.getText());" of this row and the given control.
  std::string applyTextCommand(GuiControl* control);

  StringTableEntry mCaption = nullptr;
  GuiInspectorGroup* mParent = nullptr;
  SimObjectPtr<SimObject> mTarget;
  const AbstractClassRep::Field* mField = nullptr;
  StringTableEntry mFieldArrayIndex = nullptr;
  SimObjectPtr<GuiControl> mEdit;
};

/// Sets a field of an object by name, as a script assignment would.
void inspectorSetField(SimObject* object, const char* name, const char* value);
