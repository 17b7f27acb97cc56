import { describe, expect, it } from "vitest";

import type { CustomerRecognitionResult } from "../api/types";
import { reviewDetails, reviewHeadline, reviewJudgement, reviewSummary, reviewWarnings } from "./recognitionReview";
import { customerWith } from "../testing/customer";

function result(extra: Record<string, unknown>): CustomerRecognitionResult {
  return {
    fields: {},
    communication: { occurredAt: "", channel: "", title: "", summary: "" },
    analysis: { title: "", summary: "", dealProbability: null },
    warnings: [],
    ...extra,
  } as unknown as CustomerRecognitionResult;
}

const solis = customerWith("solis", { company: "Solis Import", stage: "已报价", dealProbability: 48 });

describe("the review of a recognition", () => {
  it("falls back to the customer, then to placeholders", () => {
    expect(reviewHeadline(result({}), solis)).toEqual([
      ["客户公司", "Solis Import"],
      ["联系人", "未识别"],
      ["产品", "待分析"],
      ["预估采购金额", "待分析"],
      ["成交概率", "48%"],
      ["当前阶段", "已报价"],
    ]);
  });

  it("shows what was recognised first", () => {
    const headline = reviewHeadline(
      result({
        fields: { company: "Orion", estimatedPurchaseAmount: 4900, currency: " USD ", dealProbability: null },
        analysis: { title: "", summary: "", dealProbability: 35 },
      }),
      solis,
    );
    expect(headline).toContainEqual(["客户公司", "Orion"]);
    expect(headline).toContainEqual(["预估采购金额", "USD 4,900"]);
    expect(headline).toContainEqual(["成交概率", "35%"]);
  });

  it("lists usable details in order, concerns joined", () => {
    const details = reviewDetails(
      result({
        fields: {
          riskLevel: "中",
          country: "墨西哥",
          email: "",
          repurchaseProbability: 0,
          concerns: [
            { label: "价格", status: "待回应" },
            { label: "交期", status: "已确认" },
          ],
        },
      }),
    );
    expect(details).toEqual([
      ["国家/地区", "墨西哥"],
      ["复购概率", "0"],
      ["风险等级", "中"],
      ["客户顾虑", "价格：待回应；交期：已确认"],
    ]);
  });

  it("has placeholders for a summary and a judgement it did not get", () => {
    expect(reviewSummary(result({ communication: null }))).toBe("未识别到可记录的沟通摘要");
    expect(reviewJudgement(result({ analysis: { summary: "  " } }))).toBe("已整理客户资料，暂无进一步判断。");
    expect(reviewWarnings(result({ warnings: null }))).toEqual([]);
  });
});
