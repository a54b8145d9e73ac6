// Validates every statement of a learning-log file (a JSON array of xAPI statements) and exits
// 1, naming each problem, when any statement is invalid or two share an id.
'use strict';
const fs = require('fs');
const validate = require('@learninglocker/xapi-validation').default;

const file = process.argv[2];
const statements = JSON.parse(fs.readFileSync(file, 'utf8'));
if (!Array.isArray(statements)) {
  console.error(`${file}: not a JSON array`);
  process.exit(1);
}
const seen = new Set();
let problems = 0;
statements.forEach((statement, index) => {
  for (const warning of validate(statement)) {
    problems += 1;
    console.error(`statement ${index}: ${warning.path.join('.')}: ${warning.name} ` +
                  `${JSON.stringify(warning.data)}`);
  }
  if (seen.has(statement.id)) {
    problems += 1;
    console.error(`statement ${index}: id ${statement.id} twice`);
  }
  seen.add(statement.id);
});
console.log(`${statements.length} statements, ${problems} problems`);
process.exit(problems === 0 && statements.length > 0 ? 0 : 1);
