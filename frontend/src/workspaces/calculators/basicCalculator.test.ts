import { describe, expect, it } from "vitest";

import {
  expressionLine,
  INITIAL_CALCULATOR,
  keyFromKeyboard,
  numberForm,
  pressKey,
  statusText,
  type CalculatorKey,
  type CalculatorState,
} from "./basicCalculator";

// Keys written as they are pressed, e.g. "12+3=" or "5÷0=".
function press(keys: string, from: CalculatorState = INITIAL_CALCULATOR): CalculatorState {
  return [...keys].reduce((state, key) => pressKey(state, key as CalculatorKey), from);
}

describe("basic calculator", () => {
  it.each([
    { keys: "0.1+0.2=", display: "0.3" },
    { keys: "200+10%", display: "20" },
    { keys: "200+10%=", display: "220" },
    { keys: "200-10%=", display: "180" },
    { keys: "50%", display: "0.5" },
    { keys: "50×10%", display: "0.1" },
    { keys: "5÷0=", display: "Error" },
    { keys: "5÷0+", display: "Error" },
    { keys: "5÷0=+", display: "Error" },
    { keys: "5÷0=7", display: "7" },
    { keys: "5÷0=.", display: "0." },
    { keys: "1+2+", display: "3" },
    { keys: "1+2×4=", display: "12" },
    { keys: "2+×3=", display: "6" },
    { keys: "2+3=+1=", display: "6" },
    { keys: "2+3=4", display: "4" },
    { keys: "007", display: "7" },
    { keys: "1..5", display: "1.5" },
    { keys: ".5", display: "0.5" },
    { keys: "123⌫", display: "12" },
    { keys: "5⌫", display: "0" },
    { keys: "5±⌫", display: "0" },
    { keys: "1+⌫", display: "1" },
    { keys: "5±", display: "-5" },
    { keys: "0±", display: "0" },
    { keys: "1÷3=", display: "0.333333333333" },
    { keys: "2÷3=", display: "0.666666666667" },
    { keys: "999999999999×999999999999=", display: "9.99999999998e+23" },
    { keys: "0.0000001×1=", display: "1e-7" },
    { keys: "12+3C", display: "0" },
    { keys: "=", display: "0" },
  ])("$keys shows $display", ({ keys, display }) => {
    expect(press(keys).display).toBe(display);
  });

  it("keeps the unrounded result as the next left operand", () => {
    expect(press("1÷3×3=").display).toBe("1");
  });

  it("an overflow is an error rather than Infinity", () => {
    const huge = { ...INITIAL_CALCULATOR, display: "1e308" };
    expect(press("×10=", huge).display).toBe("Error");
  });

  it.each([
    { keys: "", line: "STANDARD CALCULATOR", status: "就绪" },
    { keys: "12+", line: "12 +", status: "等待 + 运算" },
    { keys: "12+3×", line: "15 ×", status: "等待 × 运算" },
    { keys: "12+3=", line: "STANDARD CALCULATOR", status: "就绪" },
    { keys: "5÷0=", line: "STANDARD CALCULATOR", status: "无法计算" },
  ])("screen after '$keys'", ({ keys, line, status }) => {
    const state = press(keys);
    expect(expressionLine(state)).toBe(line);
    expect(statusText(state)).toBe(status);
  });

  it.each([
    { value: 0.1 + 0.2, text: "0.3" },
    { value: 1e21, text: "1e+21" },
    { value: -0, text: "0" },
    { value: 123456789012345, text: "123456789012000" },
  ])("number form of $value", ({ value, text }) => {
    expect(numberForm(value)).toBe(text);
  });
});

describe("keyboard", () => {
  it.each([
    { key: "7", calculator: "7" },
    { key: "+", calculator: "+" },
    { key: "-", calculator: "-" },
    { key: "*", calculator: "×" },
    { key: "/", calculator: "÷" },
    { key: "Enter", calculator: "=" },
    { key: "=", calculator: "=" },
    { key: "Backspace", calculator: "⌫" },
    { key: "Escape", calculator: "C" },
    { key: "%", calculator: "%" },
    { key: ",", calculator: "." },
    { key: "a", calculator: null },
    { key: "Tab", calculator: null },
    { key: "F5", calculator: null },
  ])("$key is $calculator", ({ key, calculator }) => {
    expect(keyFromKeyboard(key)).toBe(calculator);
  });
});
