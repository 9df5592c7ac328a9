#pragma once
// Sections of a drawing made by a test or a benchmark, joined as the drawing tools join them: one
// connector of the picture at each point, shared by every section that starts or ends there.
#include <cstdint>
#include <map>
#include <utility>

#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "model/Dzialka.h"

class TJoinedSections {
public:
    explicit TJoinedSections(TVectPicture16& picture) : FPicture(&picture) {}

    // The connector at the point, made and put on the picture the first time.
    v16::TConnector* Node(int32_t x, int32_t y)
    {
        v16::TConnector*& node = FNodes[{x, y}];
        if (!node) {
            node = new v16::TConnector(x, y);
            FPicture->AddToConnectorsLayer(node);
        }
        return node;
    }
    // The section runs from the first point to the second.
    void Join(TDzialka* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        s->StartNode = Node(x1, y1);
        s->StartNode->AttachObject(s);
        s->EndNode = Node(x2, y2);
        s->EndNode->AttachObject(s);
        ++Joined;
    }
    // Sections joined so far.
    int Joined = 0;

private:
    TVectPicture16* FPicture;
    std::map<std::pair<int32_t, int32_t>, v16::TConnector*> FNodes;
};
