-- The demo's endpoint ships switched off (no URL): a save never waits for a
-- peer that is not there. README, "Integration", shows how to switch it on
-- with scripts/webhook-peer.
UPDATE korva_mat.integracao_api SET url = NULL WHERE nome = 'MorvelanWebhooks';
