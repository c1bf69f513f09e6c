// CBaseQOSPage: the QoS page of the desktop endpoints, the set-top units and the ALG
// proxy: a priority type (none, IP precedence, DiffServ) and a type-of-service byte per
// stream (video, audio, RTCP) from the list that matches the type. The base merges,
// shows and writes back the three bytes (and the stored type, for the models that store
// one) of one record per selected node; a derived page names the table and the fields.
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"

class CBaseQOSPage : public CBaseTARNSystemsPage {
public:
    explicit CBaseQOSPage(uint32_t helpId);
    enum Type : int32_t { TYPE_NONE = 0, TYPE_PRECEDENCE = 1, TYPE_DIFFSERV = 2 };
    enum Stream : int { VIDEO = 0, AUDIO = 1, RTCP = 2 };
    static constexpr uint32_t TOUCHED_TYPE = 0x8;

    virtual int16_t GetQosTableId() const = 0;
    // The stream's byte in a record of that table.
    virtual AnyField GetPriorityField(Stream stream) const = 0;
    // Folds a record's stored type into the merged type.
    virtual void MergePriorityType(int32_t* merged, const uint8_t* record) = 0;
    // Writes the chosen type into a record copy; TRUE when it changed it. None here.
    virtual bool SavePriorityType(CBaseData& table, uint8_t* copy)
    {
        (void)table, (void)copy;
        return false;
    }

    void LoadData() override;
    void OnOK() override;

    int32_t GetPriorityType() const { return m_type; }
    int32_t GetPrecedence(Stream s) const { return m_precedence[s]; }
    int32_t GetDiffServ(Stream s) const { return m_diffServ[s]; }
    // The radio checked now: 0..2, -4 for none.
    int32_t GetCheckedType();

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    void OnValidate(CDataExchange* pDX) override;
    CComboBox* Combo(Stream s) const;
    // Reads a record's stored type byte (for the pages that store one).
    int64_t ReadByte(const AnyField& field, const uint8_t* record) const;
    // The models that store the type as a code (0 IP precedence, 1 DiffServ, any other
    // value none): a record's code folded into the merged type, and the checked type
    // written as its code (2 for none) when the type was touched and it differs.
    void MergeTypeCode(int32_t* merged, const AnyField& field, const uint8_t* record);
    bool SaveTypeCode(CBaseData& table, uint8_t* copy, const AnyField& field);

private:
    void ShowControls();
    void SetDefaults(bool diffServ);

    int32_t m_type = MERGE_MIXED;
    int32_t m_precedence[3] = {MERGE_MIXED, MERGE_MIXED, MERGE_MIXED};
    int32_t m_diffServ[3] = {MERGE_MIXED, MERGE_MIXED, MERGE_MIXED};
};
