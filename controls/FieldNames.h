// Names for screen readers: a field laid out beside or under its label gets that label as its
// buddy, so it is read with the label's text (and the label's mnemonic reaches it). Fields that
// already have a name or a buddy keep theirs.
#pragma once

class QWidget;

// Gives every unnamed field in the layouts below `root` the label just before it: to its left or
// above it in a grid, or the label before it in a row or column.
void NameFieldsByLabels(QWidget* root);
