/*
 * Shows the plug-in's state on a scaled panel and turns clicks, wheel turns, drags and typed keys
 * into parameter writes. The constructor builds displays, meters and keys from the layout and key
 * tables; keys[i] always belongs to kKeys[i]. A click runs through perform, which either writes
 * through parameters or feeds dataEntry, whose finished outcomes come back through carryOut.
 * Changes end in refreshPanel, which rereads the model rather than tracking what changed, and
 * pollPlugin calls it too, so changes made by the host also appear. State that must survive
 * closing the window, such as its width and the buzzer switch, lives in plugin.
 */
#include "CorvaneReverbAudioProcessorEditor.h"

#include "BinaryData.h"
#include "KeyLooks.h"
#include "MemorySlots.h"
#include "PanelGeometry.h"
#include "PanelLayout.h"
#include "ParameterPages.h"
#include "views/PanelDialog.h"

using namespace corvane_panel;
using corvane::Param;

// The order matters: keys and readouts exist before the first refreshPanel reads them, and the
// poller starts once they are laid out and filled. The flag built is set last, so resized can tell
// the constructor's own setSize from a resize by the user.
CorvaneReverbAudioProcessorEditor::CorvaneReverbAudioProcessorEditor (const corvane::PanelLink& pluginToShow)
    : AudioProcessorEditor (pluginToShow.processor),
      plugin (pluginToShow),
      inMeter (plugin.inputLevelDb, "IN"),
      outMeter (plugin.outputLevelDb, "OUT")
{
    // Balanced by releaseFontLookup in the destructor, so the two calls must stay paired.
    corvane::retainFontLookup();
    setLookAndFeel (&lookAndFeel);
    canvas.setComponentID ("canvas");
    addAndMakeVisible (canvas);
    // The canvas itself lets double-clicks through to the editor; its children still get theirs.
    canvas.setInterceptsMouseClicks (false, true);

    wordmark = juce::Drawable::createFromImageData (BinaryData::brenmoor_wordmark_svg, (size_t) BinaryData::brenmoor_wordmark_svgSize);

    setResizable (true, true);
    // The height limits are half the width limits, matching the fixed 2:1 aspect ratio set next;
    // change them together.
    setResizeLimits (layout::smallestWidth, layout::smallestWidth / 2, layout::largestWidth, layout::largestWidth / 2);
    getConstrainer()->setFixedAspectRatio (2.0);
    // At the size the user last gave it; a fresh instance at 960 x 480.
    const int width = plugin.editorWidth.load();
    // A stored width of 1200 opens at 1200 x 600, while 0 means no size was stored yet. setSize
    // calls resized at once, which sets the canvas transform.
    setSize (width > 0 ? width : 960, width > 0 ? width / 2 : 480);

    addReadouts();
    valueEntryField.serve (dataEntry, *this, [this] (const auto& outcome) { carryOut (outcome); });
    canvas.addChildComponent (valueEntryField);
    presetLine.showCurrent();
    canvas.addAndMakeVisible (presetNameField);
    buildKeys();
    canvas.addAndMakeVisible (dnaLabel);

    // Keyboard focus rests on the editor itself between typed entries.
    setWantsKeyboardFocus (true);

    layOutChildren();
    refreshPanel();
    poller.start();
    built = true;
}

// The look-and-feel is detached first because JUCE does not allow one to be destroyed while a
// component still uses it. The attachments go next, while the buttons and the parameter state they
// listen to still exist.
CorvaneReverbAudioProcessorEditor::~CorvaneReverbAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
    switchAttachments.clear();
    corvane::releaseFontLookup();
}

//==============================================================================
void CorvaneReverbAudioProcessorEditor::addReadouts()
{
    // The component ID identifies the readout in code, such as displays.0 for the first display;
    // the title is what JUCE offers to screen readers.
    auto add = [this] (juce::Component& readout, const juce::String& id, const juce::String& title)
    {
        readout.setComponentID (id);
        readout.setTitle (title);
        canvas.addAndMakeVisible (readout);
    };
    for (size_t i = 0; i < displays.size(); ++i)
    {
        add (displays[i], "displays." + juce::String (i), corvane::displayTitle ((int) i) + " display");
        // With clicks off here and on the canvas itself, mouse events over a display reach the
        // editor, whose handlers find the display by position.
        displays[i].setInterceptsMouseClicks (false, false);
    }
    headroomLamps.addTo (canvas);
    add (inMeter, "inMeter", "Input level");
    add (outMeter, "outMeter", "Output level");
}

void CorvaneReverbAudioProcessorEditor::buildKeys()
{
    // The callbacks below hold references to the table row and to the key, so kKeys must outlive
    // the editor and neither container may move its elements. Rows that isShown rejects still get
    // a component, which keeps the indexes of keys and kKeys in step, but no callbacks.
    for (size_t i = 0; i < kKeys.size(); ++i)
    {
        const auto& row = kKeys[i];
        auto& panelKey = keys[i];
        panelKey.setComponentID (keyName (row));
        canvas.addChildComponent (panelKey);
        if (! isShown (row))
            continue;

        panelKey.showRow (row);
        panelKey.onClick = [this, &row] { perform (row); };
        panelKey.tooltipSource = [this, &row] { return corvane::keyTip (row, tipSources()); };
        // The parameter is copied out of the optional, since held ends with this if statement
        // while the callback lives on.
        if (const auto held = heldParameter (row))
            panelKey.valueSource = [this, param = *held] { return corvane::valueText (param, parameters.value (param)); };
        if (row.param)
            panelKey.onStateChange = [&panelKey, &row] { panelKey.showSwitchState (row); };
        if (row.group == KeyGroup::pageKeys)
        {
            // For these rows row.index is a position in parameterPages. The page must have a
            // parameter, because the optional is dereferenced unchecked.
            const auto& page = corvane::parameterPages[(size_t) row.index];
            const auto param = *page.paramId;
            panelKey.onDragSteps = [this, &row] (float steps) { dragPage (row.index, steps); };
            panelKey.onDragEnd = [this] { parameters.endDrag(); };
            panelKey.onWheelNotches = [this, &page, param] (int notches, bool fine)
            {
                // Turning the wheel over a key whose page is not selected selects that page first,
                // so the panel follows the parameter being turned. If it is already selected,
                // selectPage is skipped and dataEntry is left undisturbed.
                if (dataEntry.selectedPage() != param)
                    selectPage (param, page.step());
                wheelParameter (param, corvane::nudgeStep (param, page.step()), notches, fine);
            };
            panelKey.onResetToDefault = [this, param] { resetToDefault (param); };
        }
        // Any key of a filter group steps the whole group, not just its own value. The fine flag
        // is ignored because the group has a fixed list of values with nothing between them.
        if (row.light == KeyLight::filterValue)
            panelKey.onWheelNotches
                = [this, section = filterSection (row.group)] (int notches, bool) { wheelFilterGroup (section, notches); };
    }

    // The click may still be repeating from an editor that was closed.
    key (KeyGroup::buzzerKey).setToggleState (plugin.buzzerOn.load(), juce::dontSendNotification);

    using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    // Runs after the callbacks are set, as an attachment brings its button to the parameter's
    // present value when it is created. Hidden rows with a parameter get an attachment as well.
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (const auto param = kKeys[i].param)
            switchAttachments.push_back (std::make_unique<Attachment> (plugin.state, corvane::paramId (*param), keys[i]));
}

// Finds a key by its group and its index in that group. A miss stops at the assertion in a debug
// build; in a release build a row of -1 is raised to 0 and yields the first key rather than an
// index out of range.
corvane_panel::PanelKey& CorvaneReverbAudioProcessorEditor::key (KeyGroup group, int index)
{
    const int row = keyRow (group, index);
    jassert (row >= 0);
    return keys[(size_t) juce::jmax (0, row)];
}

//==============================================================================
void CorvaneReverbAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }

void CorvaneReverbAudioProcessorEditor::resized()
{
    // Without the check, the constructor's setSize would store 960 for a fresh instance, as if the
    // user had chosen that size.
    if (built)
        plugin.editorWidth.store (getWidth());
    // Children keep fixed bounds in canvas units and the transform alone does the scaling, so
    // resizing the window never changes the layout numbers.
    canvas.setTransform (juce::AffineTransform::scale (canvasScale()));
    canvas.setBounds (toRect (layout::canvas));
    layOutChildren();
}

float CorvaneReverbAudioProcessorEditor::canvasScale() const { return (float) getWidth() / (float) layout::canvas.width; }

// The inverse of the canvas transform, for hit tests against the layout tables. The casts drop the
// fraction: at a scale of 1.5, an editor x of 301 gives 200.67 and so 200.
juce::Point<int> CorvaneReverbAudioProcessorEditor::toCanvas (juce::Point<int> editorPoint) const
{
    const float scale = canvasScale();
    return { (int) ((float) editorPoint.x / scale), (int) ((float) editorPoint.y / scale) };
}

// Boxes are in canvas units and independent of the window size. The value entry field is absent
// here because beginValueEntry places it over a display when it opens.
void CorvaneReverbAudioProcessorEditor::layOutChildren()
{
    for (int i = 0; i < (int) displays.size(); ++i)
        displays[(size_t) i].setBounds (toRect (layout::display (i)));
    for (size_t i = 0; i < kKeys.size(); ++i)
        keys[i].setBounds (toRect (kKeys[i].box));
    inMeter.setBounds (toRect (layout::meters.cell (0)));
    outMeter.setBounds (toRect (layout::meters.cell (1)));
    presetNameField.setBounds (toRect (layout::presetNameField));
    dnaLabel.setBounds (toRect (layout::dnaLabel));
}

//==============================================================================
bool CorvaneReverbAudioProcessorEditor::pollPlugin()
{
    inMeter.wake();
    outMeter.wake();
    overlays.refreshCurves();
    refreshPanel();
    // Reading and zeroing the peak in one exchange means that a peak arriving between a separate
    // read and reset cannot be lost.
    headroomLamps.show (plugin.inputPeak.exchange (0.0f));
    presetLine.follow();
    pointer.follow();
    const bool parametersMoved = parameterWatch.moved(); // looks every time, so it always compares with the last poll
    // True while a parameter has changed since the last poll or a meter is still moving. The
    // lamps, curves and preset line do not count towards it.
    return parametersMoved || inMeter.isMoving() || outMeter.isMoving();
}

void CorvaneReverbAudioProcessorEditor::refreshPanel()
{
    // dataEntry decides what the displays say, since an entry in progress can differ from the
    // stored values; it gets parameter values through the callback and holds none of them here.
    const auto texts = dataEntry.displayTexts ([this] (Param param) { return parameters.value (param); });
    for (size_t i = 0; i < displays.size(); ++i)
        displays[i].setText (texts[i]);
    refreshIndicators();
}

// Every key's LED and dimming as the model gives them.
void CorvaneReverbAudioProcessorEditor::refreshIndicators()
{
    const std::function<float (Param)> raw = [this] (Param param) { return parameters.value (param); };
    for (size_t i = 0; i < kKeys.size(); ++i)
    {
        const auto& row = kKeys[i];
        auto& panelKey = keys[i];
        const auto look = keyLook (row, raw, dataEntry.selectedPage(), panelKey.getToggleState());
        panelKey.setDimmed (look.dimmed);
        // Rows with a parameter draw from their button's toggle state. For the others, an empty
        // look.lit means no opinion, and the LED keeps what setLit last gave it.
        if (row.param)
            panelKey.showSwitchState (row);
        else if (look.lit)
            panelKey.setLit (*look.lit);
    }
}

// Any overlay other than the preset browser is taken to be the curve panel, so a third kind would
// need its own key here. Focus is grabbed on closing and only while the editor is on screen, as
// JUCE requires a showing component for it.
void CorvaneReverbAudioProcessorEditor::overlayShown (corvane::PanelOverlays::Overlay overlay, bool open)
{
    key (overlay == corvane::PanelOverlays::Overlay::presetBrowser ? KeyGroup::browseKey : KeyGroup::curvesKey).setLit (open);
    // Typing goes to the panel again, not to whichever field takes focus next.
    if (! open && isShowing())
        grabKeyboardFocus();
}

//==============================================================================
// The keys write each parameter in a change gesture of its own and refresh the panel once.

void CorvaneReverbAudioProcessorEditor::perform (const KeyRow& row)
{
    using MemoryAction = corvane::DataEntry::MemoryAction;

    // The meaning of row.index depends on the action: a value within a filter group, a position in
    // parameterPages, a program number or a digit. For the digit 7, '0' + 7 gives the character
    // '7', so the key and the computer keyboard share appendEntry.
    switch (row.action)
    {
        case KeyAction::jumpFilter:
        {
            const auto& group = corvane::kFilterKeyGroups[(size_t) filterSection (row.group)];
            setParameterValue (group.paramId, group.values[(size_t) row.index]);
            break;
        }
        case KeyAction::selectPage:
        {
            const auto& page = corvane::parameterPages[(size_t) row.index];
            // The optional is passed on as it is, so a page without a parameter can be selected
            // here, unlike in the drag and wheel callbacks of the page keys.
            selectPage (page.paramId, page.step());
            break;
        }
        case KeyAction::applyReverbProgram: applyReverbProgram (row.index); break;
        case KeyAction::applyEchoProgram: applyEchoProgram (row.index); break;
        case KeyAction::armWrite: armMemoryAction (MemoryAction::write); break;
        case KeyAction::armRead: armMemoryAction (MemoryAction::read); break;
        case KeyAction::nudgeUp: nudgeSelected (1); break;
        case KeyAction::nudgeDown: nudgeSelected (-1); break;
        case KeyAction::appendDigit: appendEntry ((juce::juce_wchar) ('0' + row.index)); break;
        case KeyAction::appendPoint: appendEntry ('.'); break;
        case KeyAction::enterPressed: enterPressed(); break;
        case KeyAction::switchBuzzer: switchBuzzer(); break;
        case KeyAction::stepPresetBack: stepPreset (-1); break;
        case KeyAction::stepPresetOn: stepPreset (1); break;
        case KeyAction::savePresetFromPanel: savePresetFromPanel(); break;
        case KeyAction::togglePresetBrowser: togglePresetBrowser(); break;
        case KeyAction::toggleCurvePanel: toggleCurvePanel(); break;
        case KeyAction::none: break;
    }
}

void CorvaneReverbAudioProcessorEditor::applyReverbProgram (int program)
{
    // The program's writes go in as one batch, with a single refresh after them.
    parameters.set (corvane::reverbProgramWrites (program));
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::applyEchoProgram (int program)
{
    parameters.set (corvane::echoProgramWrites (program));
    // The result is dereferenced unchecked, so parameterPages must keep a page for Param::t1.
    // selectPage does the refresh that would otherwise follow the writes.
    const auto* t1 = corvane::findPage (Param::t1);
    selectPage (t1->paramId, t1->step());
}

void CorvaneReverbAudioProcessorEditor::stepPreset (int delta)
{
    // A step that reports no change leaves the panel as it is.
    if (presetLine.step (delta))
        refreshPanel();
}

// The key toggles itself; the processor clicks at once when it turns on and
// then repeats the click until it turns off.
void CorvaneReverbAudioProcessorEditor::switchBuzzer()
{
    // The click has already flipped the toggle, so this reads the new state. buzzerOn is stored
    // before the trigger, so that the click is not requested ahead of the state it belongs to.
    const bool on = key (KeyGroup::buzzerKey).getToggleState();
    plugin.buzzerOn.store (on);
    if (on)
        plugin.buzzerTrigger.store (true);
    refreshIndicators();
}

//==============================================================================
// DATA ENTRY, the page keys and the typed entry field go through dataEntry.

void CorvaneReverbAudioProcessorEditor::selectPage (std::optional<Param> param, float step)
{
    dataEntry.selectPage (param, step);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::setParameterValue (Param param, float value)
{
    parameters.set (param, value);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::appendEntry (juce::juce_wchar c)
{
    dataEntry.appendEntry (c);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::armMemoryAction (corvane::DataEntry::MemoryAction action)
{
    dataEntry.armMemoryAction (action);
    refreshPanel();
}

// Turns a finished entry from dataEntry into its effect. setParameter carries a new value and
// moveParameter a difference: with the parameter at 40, an outcome value of 5 writes 5 for the
// first and 45 for the second. Without a parameter neither writes anything, though the panel is
// still refreshed.
void CorvaneReverbAudioProcessorEditor::carryOut (const corvane::DataEntry::Outcome& outcome)
{
    using Kind = corvane::DataEntry::Outcome::Kind;
    switch (outcome.kind)
    {
        case Kind::setParameter:
            if (outcome.param)
                parameters.set (*outcome.param, outcome.value);
            break;
        case Kind::moveParameter:
            if (outcome.param)
                parameters.set (*outcome.param, parameters.value (*outcome.param) + outcome.value);
            break;
        case Kind::nameMemory: // ENTER returns at once
            // The name arrives later through the callback, so the slot is copied into it; outcome
            // is a reference that may be gone by then. The memory is written when the callback
            // runs, not when ENTER is pressed.
            corvane::askPanelName ("Name memory slot", "Give this Corvane memory a name.",
                                   corvane::memories::proposedName (plugin.state, outcome.slot), corvane::memories::kMaxNameLength, *this,
                                   [this, slot = outcome.slot] (const juce::String& name) { writeMemory (slot, name); });
            break;
        case Kind::readMemory: readMemory (outcome.slot); return; // which refreshes the panel
        case Kind::nothing: break;
    }
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::writeMemory (int slot, const juce::String& name)
{
    corvane::memories::write (plugin.state, slot, name);
}

void CorvaneReverbAudioProcessorEditor::readMemory (int slot)
{
    // The stored values are written as one batch through parameters, the same path the program
    // keys use.
    parameters.set (corvane::memories::storedValues (plugin.state, slot));
    refreshPanel();
}

juce::String CorvaneReverbAudioProcessorEditor::memoryName (int slot) { return corvane::memories::name (plugin.state, slot); }

void CorvaneReverbAudioProcessorEditor::beginValueEntry (std::optional<Param> param, float step)
{
    // Without a parameter the entry starts from 0. beginTypedEntry comes first because it changes
    // the state that the refresh and displaySlot then read, and so decides which display the field
    // covers.
    const auto text = dataEntry.beginTypedEntry ({ param, step }, param ? parameters.value (*param) : 0.0f);
    refreshPanel();

    valueEntryField.openOver (toRect (layout::display (dataEntry.displaySlot())), text);
}

//==============================================================================
// The mouse wheel, double- and Ctrl-clicks on the displays, and the computer keyboard.

void CorvaneReverbAudioProcessorEditor::dragPage (int row, float steps)
{
    // The outcome holds a difference, not a target, so it is added to the current value. An
    // outcome without a parameter writes nothing. parameters.drag stays in use until the key's
    // onDragEnd calls endDrag.
    const auto outcome = dataEntry.drag (corvane::parameterPages[(size_t) row], steps);
    if (outcome.param)
        parameters.drag (*outcome.param, parameters.value (*outcome.param) + outcome.value);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::wheelParameter (Param param, float step, int notches, bool fine)
{
    // A fine notch is a tenth of the step but not less than the parameter's own step. With a step
    // of 1 and a parameter step of 0.01, a notch moves 0.1, and three notches 0.3; with a
    // parameter step of 0.5, a notch moves 0.5.
    const float by = fine ? juce::jmax (corvane::specOf (param).step, step / 10.0f) : step;
    parameters.wheel (param, parameters.value (param) + (float) notches * by);
    refreshPanel();
}

// Writes one of the group's listed values, never one between them. The index from filterKeyAfter
// is used unchecked, so it must lie within group.values.
void CorvaneReverbAudioProcessorEditor::wheelFilterGroup (int section, int notches)
{
    const auto& group = corvane::kFilterKeyGroups[(size_t) section];
    const auto index = corvane::filterKeyAfter (group, parameters.value (group.paramId), notches);
    parameters.wheel (group.paramId, group.values[(size_t) index]);
    refreshPanel();
}

// Slots below layout::displayCount are displays and the rest are meters; the result is empty where
// there is no readout.
std::optional<int> CorvaneReverbAudioProcessorEditor::readoutUnder (juce::Point<int> editorPoint) const
{
    const auto point = toCanvas (editorPoint);
    return layout::readoutAt (point.x, point.y);
}

// Empty over a meter or bare panel. A selection can come back without a parameter, so callers that
// write must check param as well.
std::optional<corvane::DataEntry::Selection> CorvaneReverbAudioProcessorEditor::displayUnder (juce::Point<int> editorPoint) const
{
    if (const auto slot = readoutUnder (editorPoint); slot && *slot < layout::displayCount)
        return dataEntry.typedEntryFor ((corvane::Display) *slot);
    return std::nullopt;
}

void CorvaneReverbAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    // No check for a parameter here: beginValueEntry also accepts a display that shows none.
    if (const auto shown = displayUnder (e.getPosition()))
        beginValueEntry (shown->param, shown->step);
}

void CorvaneReverbAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // isCommandDown is Ctrl on Windows and Linux and Cmd on macOS.
    if (const auto shown = displayUnder (e.getPosition()); shown && shown->param && e.mods.isCommandDown())
        resetToDefault (*shown->param);
}

void CorvaneReverbAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto shown = displayUnder (e.getPosition());
    if (! shown || ! shown->param)
        return;
    // Small wheel movements may not make a whole notch, so displayWheelRemainder persists between
    // events, one for all displays. Zero notches write nothing. Unlike the wheel on a page key,
    // this leaves the selected page alone.
    if (const int notches = wholeNotches (displayWheelRemainder, wheel); notches != 0)
        wheelParameter (*shown->param, corvane::nudgeStep (shown->param, shown->step), notches, e.mods.isShiftDown());
}

juce::String CorvaneReverbAudioProcessorEditor::getTooltip()
{
    // JUCE passes no position when it asks for a tooltip, so the current mouse position is used.
    const auto slot = readoutUnder (getMouseXYRelative());
    if (! slot)
        return {};
    if (*slot < layout::displayCount)
        return corvane::displayTip (*slot, dataEntry.typedEntryFor ((corvane::Display) *slot).param, tipSources());
    const bool input = *slot == layout::inMeterReadout;
    return corvane::meterTip (input ? "IN" : "OUT", (input ? plugin.inputLevelDb : plugin.outputLevelDb).load());
}

bool CorvaneReverbAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Digits and the point are matched by the character typed, not by key code. Each handled key
    // returns true, which stops JUCE from offering it further; the parameter named key hides the
    // method of that name in here.
    const auto c = key.getTextCharacter();
    if ((c >= '0' && c <= '9') || c == '.')
        appendEntry (c);
    else if (key == juce::KeyPress::returnKey)
        enterPressed();
    else if (key == juce::KeyPress::backspaceKey)
    {
        dataEntry.deleteLastCharacter();
        refreshPanel();
    }
    else if (key == juce::KeyPress::escapeKey)
        armMemoryAction (corvane::DataEntry::MemoryAction::none); // drops the digits keyed in, and WRITE or READ
    else if (key == juce::KeyPress::upKey || key == juce::KeyPress::rightKey)
        nudgeSelected (1);
    else if (key == juce::KeyPress::downKey || key == juce::KeyPress::leftKey)
        nudgeSelected (-1);
    else
        return false; // the host's shortcuts, such as space for play
    return true;
}

corvane::TipSources CorvaneReverbAudioProcessorEditor::tipSources()
{
    // Both callbacks capture the editor, so the result must not be kept beyond its lifetime.
    return { [this] (Param param) { return parameters.value (param); },
             [this] (int slot)
             {
                 const auto name = memoryName (slot);
                 // A name that begins with EMPTY is handed on as an empty string, so a tip gets no
                 // name for that slot.
                 return name.startsWith ("EMPTY") ? juce::String() : name;
             } };
}
