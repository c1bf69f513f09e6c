// The demo's set-top units as their audio, video and options pages show them, and the port
// ranges of the maker's units that the firewall page shows.
#pragma once

class CDataSet;

// On the Brisa units 10004, 10012 and 10020 (where the network has them; their TARN,
// BrisaGeneral and BrisaUser rows come first): their audio and video rows, the languages
// they offer (lists that differ), their identification and options; the Brisa template's
// node rows; and the port ranges in the TARN rows of every unit of the maker.
void AddDemoBrisaSystem(CDataSet& set);
