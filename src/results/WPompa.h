#pragma once
// The result line of a pump: the least that the pump's label needs; the results reader
// completes the class.
class TAkcesObject;

class TWPompa {
public:
    TWPompa() = default;
    // The pump shows this line on its result picture.
    explicit TWPompa(TAkcesObject& pump);

    // m; the empty value when unknown.
    double Head = -1e17;
    // m3/h; the empty value when unknown.
    double VolumeFlow = -1e17;
};
