// What the grid path finder asks of its user: which cells a character may enter.
#pragma once

class TQAStart;

class TQAStartDelegate {
public:
    virtual ~TQAStartDelegate() = default;
    virtual bool isValidOfCell(TQAStart* finder, int x, int y) = 0;
};
